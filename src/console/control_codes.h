#pragma once
// The control codes that the console, the keys and the line give a meaning
// to, named once for every layer.

#include <string_view>

namespace zl {

inline constexpr char kNul = 0;
inline constexpr char kEnq = 5;  // ENQ: not shown when received
inline constexpr char kBell = 7;
inline constexpr char kBackspace = 8;
inline constexpr char kTab = 9;
inline constexpr char kLineFeed = 10;
inline constexpr char kFormFeed = 12;  // clears the screen
inline constexpr char kCarriageReturn = 13;
inline constexpr char kXon = 17;   // DC1: the other side may send again
inline constexpr char kXoff = 19;  // DC3: the other side holds its output
inline constexpr char kEscape = 27;
inline constexpr char kCursorRight = 28;
inline constexpr char kCursorLeft = 29;
inline constexpr char kDelete = 127;

// Takes back the character left of the cursor: left, a blank, left.
inline constexpr std::string_view kEraseLeft = "\x1d \x1d";

}  // namespace zl
