#pragma once
// Command mode line assembly: characters before "AT" are ignored, the
// backspace character (S5) edits, the CR character (S3) ends the line and
// "A/" repeats the last line at once. Everything is echoed under ATE1.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "serial/modem/modem_settings.h"

namespace zl {

struct AtLine {
  std::string body;  // the text after "AT"
  bool tooLong = false;
};

class AtLineEditor {
 public:
  static constexpr std::size_t kMaxLine = 255;

  // Takes one byte; its echo is appended to `echo`. Returns the line when it
  // is complete. A CR with no "AT" before it gives nothing.
  std::optional<AtLine> feed(std::uint8_t byte, const ModemSettings& settings, std::string& echo);
  void clear();

 private:
  std::string line_;  // from the "A" on
  bool tooLong_ = false;
  std::string last_;  // body of the last complete line, for "A/"
};

}  // namespace zl
