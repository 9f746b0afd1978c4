#pragma once
// The receiver's flow control: how full its serial receive buffer is, and
// which control word that asks of it. Pure.

#include <cstddef>
#include <optional>

#include "wmodem/control_words.h"

namespace zl {

// At this fill level a receiver that has not paused the sender does.
inline constexpr int kPauseAtPercent = 80;
// Below this fill level a paused receiver lets the sender go on.
inline constexpr int kResumeBelowPercent = 10;

// The integer part of used / size x 100.
int fillPercent(std::size_t used, std::size_t size);

// "PAU" once the buffer is 80 % full, "OKA" once a paused receiver's buffer
// is below 10 %, otherwise nothing.
std::optional<ControlWord> flowControlWord(bool paused, int percent);

}  // namespace zl
