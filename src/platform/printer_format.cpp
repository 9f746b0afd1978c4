/*
 * Shapes text for a printer and checks printer names and widths; the column lives on between
 * format() calls, so a line may arrive in pieces.
 */
#include "platform/printer_format.h"

#include "platform/platform_error.h"
#include "platform/wildcard.h"

namespace zl {

std::string PrinterFormat::format(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (char c : text) {
    if (c == '\r') {
      out += "\r\n";
      column_ = 0;
      continue;
    }
    // Breaking only when another character comes keeps a full line followed by CR from printing an
    // extra blank line: at width 80 the 81st character breaks.
    if (width_ != kUnlimitedPrinterWidth && column_ >= width_) {
      out += "\r\n";
      column_ = 0;
    }
    out.push_back(c);
    ++column_;
  }
  return out;
}

std::string printerDevice(std::string_view name) {
  // A NUL would cut the path short when it is passed on as a C string.
  if (name.starts_with('/') && name.find('\0') == std::string_view::npos) return std::string(name);
  if (sameLetters(name, "PRN") || sameLetters(name, "PRN:")) return "LPT1";
  for (std::string_view port : {"LPT1", "LPT2", "LPT3"})
    if (sameLetters(name, std::string(port) + ":")) return std::string(port);
  throw PlatformError(ErrorCode::BadFileName, "no printer " + std::string(name));
}

void checkPrinterWidth(int width) {
  if (width < 1 || width > kUnlimitedPrinterWidth)
    throw PlatformError(ErrorCode::IllegalFunction, "printer width " + std::to_string(width));
}

}  // namespace zl
