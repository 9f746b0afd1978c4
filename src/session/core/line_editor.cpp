#include "session/core/line_editor.h"

#include <string_view>

#include "console/control_codes.h"
#include "console/keys.h"
#include "session/core/command_services.h"
#include "session/core/session.h"

namespace zl {

namespace {

// The keys a command prompt takes at once as its whole input.
std::string_view commandKeys(EditMode mode) {
  if (mode == EditMode::Dial) return "RFBXMrfbxm";
  if (mode == EditMode::Revise) return "M+-CXmcx";
  return {};
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

void echo(Session& s, char c) {
  unsigned char u = static_cast<unsigned char>(c);
  if (u > 31 || c == kEscape)
    s.con.writeText(std::string_view(&c, 1));
  else
    writeHighlighted(s, std::string(1, static_cast<char>(u + 64)));
}

}  // namespace

std::string editLine(Session& s, int maxLen, EditMode mode, std::string initial) {
  const std::size_t limit = maxLen == 0 ? 255 : static_cast<std::size_t>(maxLen);
  std::string& line = s.state.inputLine;
  line = std::move(initial);
  // The command keys apply until a digit is typed, and again once
  // backspacing has emptied the line.
  bool commandMode = mode != EditMode::Plain && line.empty();
  for (;;) {
    Key key = s.con.waitKey();
    char c = key.character();
    if (key == kCarriageReturn) return line;
    if (commandMode && key != kBackspace) {
      if (key.isCharacter() && commandKeys(mode).find(c) != std::string_view::npos) {
        line = key.text();
        return line;
      }
      bool sign = mode == EditMode::Dial && (c == '+' || c == '-');
      if (!key.isCharacter() || !(isDigit(c) || sign)) {
        s.con.beep();
        continue;
      }
      if (isDigit(c)) commandMode = false;
    }
    if (key == kBackspace) {
      if (line.empty()) {
        s.con.beep();
        continue;
      }
      s.con.writeText(kEraseLeft);
      line.pop_back();
      if (line.empty() && mode != EditMode::Plain) commandMode = true;
      continue;
    }
    if (line.size() >= limit) {
      s.con.beep();
      continue;
    }
    // Ctrl-2 types a NUL, the character of every extended key; the others
    // are refused.
    if (isExtended(key) && scanOf(key) != scan::kCtrl2) {
      s.con.beep();
      continue;
    }
    echo(s, c);
    line += std::string(1, c) == s.derived.crSubstChar ? '\r' : c;
  }
}

}  // namespace zl
