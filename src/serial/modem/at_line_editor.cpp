/*
 * Assembles a command line one byte at a time, with the length of line_ as the state: empty waits
 * for an A, one character waits for T or "/", and from two on the body gathers until CR.
 */
#include "serial/modem/at_line_editor.h"

namespace zl {

namespace {
bool isA(char c) {
  return c == 'A' || c == 'a';
}
bool isT(char c) {
  return c == 'T' || c == 't';
}
}  // namespace

void AtLineEditor::clear() {
  line_.clear();
  tooLong_ = false;
}

std::optional<AtLine> AtLineEditor::feed(std::uint8_t byte, const ModemSettings& settings,
                                         std::string& echo) {
  // Drops the eighth bit, so characters sent with parity in it still match.
  char c = static_cast<char>(byte & 0x7F);
  const char cr = static_cast<char>(settings.s[kCrChar]);
  const char bs = static_cast<char>(settings.s[kBsChar]);

  if (c == bs) {
    if (line_.empty()) return std::nullopt;
    line_.pop_back();
    if (settings.echo) echo += {bs, ' ', bs};
    return std::nullopt;
  }
  if (settings.echo) echo += c;

  if (line_.size() == 1) {  // "A" seen: "T" starts a line, "/" repeats the last one
    if (isT(c)) {
      line_ += c;
    } else if (c == '/') {
      line_.clear();
      return AtLine{last_};
    } else {
      // A second A counts as a new start, so "AAT" still opens a line.
      line_ = isA(c) ? std::string(1, c) : std::string();
    }
    return std::nullopt;
  }
  if (line_.empty()) {
    if (isA(c)) line_ = c;
    return std::nullopt;
  }
  if (c == cr) {
    // line_ holds at least "AT" here. An overlong line is handed out marked and does not replace
    // the one "A/" repeats.
    AtLine done{line_.substr(2), tooLong_};
    if (!tooLong_) last_ = done.body;
    clear();
    return done;
  }
  if (static_cast<unsigned char>(c) < 0x20) return std::nullopt;
  if (line_.size() - 2 < kMaxLine)
    line_ += c;
  else
    tooLong_ = true;
  return std::nullopt;
}

}  // namespace zl
