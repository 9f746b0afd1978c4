#pragma once
#include <string>

namespace zl {

// A number in a fixed field as the status line shows it: `intDigits`
// positions before the point (blank-filled on the left, a 0 when the whole
// part is 0 and there is room) and `decimals` after it, rounded half away
// from zero. A number too wide for the field is written whole after a "%".
//   usingText(5, 3, 1) == "  5.0"; usingText(.567, 0, 2) == ".57"
std::string usingText(double value, int intDigits, int decimals);

}  // namespace zl
