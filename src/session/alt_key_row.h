#pragma once
// The row of the ten temporary Alt keys on row 25.

namespace zl {

class Session;

// Ten fields of 8 columns: the key's digit in normal colours, then the first
// 7 characters of its string in reversed colours (the last field has 6:
// column 80 is never written). The cursor stays where it was. Draws nothing
// and returns false when all ten strings are empty.
bool drawAltKeyRow(Session& s);

}  // namespace zl
