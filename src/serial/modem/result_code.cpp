/*
 * Builds the bytes of results and information texts from the current settings. Both read the
 * line-end registers at each call, so a changed S3 or S4 shows in the next text.
 */
#include "serial/modem/result_code.h"

namespace zl {

namespace {

std::string_view codeWord(ResultCode code) {
  switch (code) {
    case ResultCode::Ok:
      return "OK";
    case ResultCode::Connect:
      return "CONNECT";
    case ResultCode::Ring:
      return "RING";
    case ResultCode::NoCarrier:
      return "NO CARRIER";
    case ResultCode::Error:
      return "ERROR";
    case ResultCode::NoDialtone:
      return "NO DIALTONE";
    case ResultCode::Busy:
      return "BUSY";
    case ResultCode::NoAnswer:
      return "NO ANSWER";
  }
  return "ERROR";
}

std::string lineEnd(const ModemSettings& s) {
  return {static_cast<char>(s.s[kCrChar]), static_cast<char>(s.s[kLfChar])};
}

}  // namespace

std::string resultText(ResultCode code, const ModemSettings& settings, long baud) {
  // Quiet silences results only; infoText() does not test it.
  if (settings.quiet) return {};
  // The short form has neither line feed nor speed: CONNECT is "1" and CR.
  if (!settings.verbose)
    return std::to_string(static_cast<int>(code)) + static_cast<char>(settings.s[kCrChar]);
  std::string word(codeWord(code));
  // At 2400 baud this gives "CONNECT 2400", at 300 plain "CONNECT".
  if (code == ResultCode::Connect && baud > 300) word += " " + std::to_string(baud);
  return infoText(word, settings);
}

std::string infoText(std::string_view text, const ModemSettings& settings) {
  std::string end = lineEnd(settings);
  // Without verbose the leading line end goes, but the trailing one keeps both characters.
  if (!settings.verbose) return std::string(text) + end;
  return end + std::string(text) + end;
}

}  // namespace zl
