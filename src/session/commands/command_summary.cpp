/*
 * Paints a framed box of key help straight onto the screen, row by row, and puts the cursor back
 * where dispatchExtendedKey saved it. It keeps no copy of the text it covers.
 */
#include "session/commands/command_summary.h"

#include <array>

#include "console/cp437.h"
#include "session/core/session.h"

namespace zl {

namespace {

// With its two borders the box is 44 columns wide, from 35 to 78.
constexpr int kLeft = 35;
constexpr int kInner = 42;

constexpr std::array<const char*, 19> kSummary = {
    "      PgUp=Transmit  PgDn=Receive",        "      =n  Wmodem     =x  Xmodem",
    "      =b  Binary     =p  Pacing",          " Shift-Tab  Change Temp Alt Keys",
    " PrtSc=Prnt Scrn   ^PgUp=Printer Toggle",  " Alt-A  Alt 1-0 Dir   Alt-B  No Graphics",
    " Alt-C  Clearscreen   Alt-D  Dial Dir",    " Alt-E  Echo Toggle   Alt-F  Defaults",
    " Alt-G  Chg drv:\\dir  Alt-H  Hangup",     " Alt-J  F-Keys  or    Alt-K  F-Keys",
    " Alt-M  Messages      Alt-N  Wmodem",      " Alt-O  Sound Toggle  Alt-P  Comm Param",
    " Alt-Q  Redial Nmbr   Alt-R  Rename File", " Alt-S  Screendump    Alt-V  View File",
    " Alt-W  Width Alarm   Alt-X  Exit To DOS", " Alt-Y  Delete File   Alt-Z  Elapsed Time",
    "   [Ctrl + End]    Sustained Break",       "   [Ctrl + \xc2\xab--]    Text screen reset",
    "   [ Esc ]         Abort Transfers",
};

std::string repeat(const char* utf8, int n) {
  std::string one = cp(utf8), out;
  for (int i = 0; i < n; ++i) out += one;
  return out;
}

void row(Session& s, int r, const std::string& text) {
  s.con.setCursor(r, kLeft);
  s.con.writeText(text);
}

}  // namespace

Next commandSummary(Session& s) {
  std::string bar = cp("│");
  row(s, 1, cp("╒") + repeat("═", kInner) + cp("╕"));
  // The parts must add up to kInner: 1 + 6 + 1 + 26 + 1 + 6 + 1 = 42.
  std::string title =
      " " + repeat("═", 6) + "\xff" + "ZEPH-LINK  COMMAND SUMMARY" + "\xff" + repeat("═", 6) + " ";
  row(s, 2, bar + title + bar);
  row(s, 3, cp("├") + repeat("─", kInner) + cp("┤"));
  // The 19 entries fill rows 4 to 22, just above the bottom border on row 23; another entry would
  // need that border moved.
  for (int i = 0; i < static_cast<int>(kSummary.size()); ++i) {
    std::string line = cp(kSummary[i]);
    // Padded after cp(), when a character is one byte: the arrow's two UTF-8 bytes would otherwise
    // leave its row a column short.
    line.resize(kInner, ' ');
    row(s, 4 + i, bar + line + bar);
  }
  row(s, 23, cp("╘") + repeat("═", kInner) + cp("╛"));
  s.con.setCursor(s.state.savedRow, s.state.savedCol);
  return Next::top();
}

}  // namespace zl
