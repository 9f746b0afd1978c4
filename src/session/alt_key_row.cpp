/*
 * Draws the temporary Alt keys over row 25, having noted the cursor's place and visibility first
 * to restore them at the end.
 */
#include "session/alt_key_row.h"

#include <algorithm>

#include "session/command_services.h"
#include "session/session.h"

namespace zl {

namespace {
constexpr int kFieldWidth = 8;
constexpr int kLastColumn = 79;
}  // namespace

bool drawAltKeyRow(Session& s) {
  const auto& keys = s.state.tempAltKeys;
  if (std::all_of(keys.begin(), keys.end(), [](const std::string& k) { return k.empty(); }))
    return false;
  int row = s.con.cursorRow(), col = s.con.cursorColumn();
  bool visible = s.con.cursorVisible();
  for (int n = 1; n <= 10; ++n) {
    int start = kFieldWidth * (n - 1) + 1;
    s.con.setCursor(25, start);
    normalColours(s);
    s.con.writeText(std::string(1, static_cast<char>('0' + n % 10)));
    reversedColours(s);
    // The digit takes column start itself. Field 10 starts at 8 * 9 + 1 = 73, so min(7, 79 - 73)
    // leaves it 6 characters.
    showStoredField(s, keys[n - 1], std::min(kFieldWidth - 1, kLastColumn - start));
  }
  normalColours(s);
  s.con.setCursor(row, col, visible);
  return true;
}

}  // namespace zl
