#pragma once
// What a printer device does to the text it is given: a line feed after each
// carriage return, and a CR LF before a character that would pass the line
// width (255 = lines are never broken). Also which device a name stands for.

#include <string>
#include <string_view>

namespace zl {

inline constexpr int kDefaultPrinterWidth = 80;
inline constexpr int kUnlimitedPrinterWidth = 255;

class PrinterFormat {
 public:
  explicit PrinterFormat(int width = kDefaultPrinterWidth) : width_(width) {}
  // Keeps the column from one call to the next.
  std::string format(std::string_view text);
  void setWidth(int width) { width_ = width; }

 private:
  int width_;
  int column_ = 0;
};

// The device of a printer name: "LPT1".."LPT3" for "LPT1:".."LPT3:" and for
// "PRN" (LPT1; with or without the colon), in any case; a name starting with
// "/" is a host path and stands for itself. Any other name throws 64.
std::string printerDevice(std::string_view name);

// Throws 5 for a width outside 1..255.
void checkPrinterWidth(int width);

}  // namespace zl
