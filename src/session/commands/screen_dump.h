#pragma once
// Alt-S: appends the text area to the screen dump file.
//
// A dump is 24 lines of 79 characters (rows 1-24, columns 1-79) and a
// three-line trailer, each line ended by CR LF. The screen's characters are
// written in UTF-8, so that the dump reads as it looked in a Linux terminal
// or pager; the blank-looking codes 0 and 255 become blanks.

#include <span>
#include <string>
#include <string_view>

#include "session/core/loop_entry.h"

namespace zl {

class Session;

inline constexpr int kDumpRows = 24;
inline constexpr int kDumpColumns = 79;

// The dump of `rows` (UTF-8, 79 columns each); `date` is mm-dd-yyyy and
// `time` hh:mm:ss.
std::string screenDumpText(std::span<const std::string, kDumpRows> rows, std::string_view date,
                           std::string_view time);

Next screenDump(Session& s);

}  // namespace zl
