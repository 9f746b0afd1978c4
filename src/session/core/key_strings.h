#pragma once
#include <string>

namespace zl {

class Session;

// The string a function key range gives for a scan code (F1-F10 with and
// without Alt, Shift and Ctrl, and the temporary Alt keys Alt-1 to Alt-0), or
// nullptr when the code is in none of the ranges.
const std::string* functionKeyString(Session& s, int scan);

}  // namespace zl
