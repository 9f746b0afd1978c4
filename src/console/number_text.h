#pragma once
#include <string>

namespace zl {

// A number as the screen shows it: a blank (or "-"), the digits, a blank.
// Whole numbers are written exactly; others with up to 7 significant digits
// and no leading zero (" .5 ").
std::string numberText(double n);

// The same without the trailing blank (the number-to-text form of a value).
std::string numberString(double n);

}  // namespace zl
