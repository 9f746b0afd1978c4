/*
 * Picks the pause or resume word from the fill level; the gap between the two thresholds keeps the
 * words from alternating rapidly.
 */
#include "wmodem/flow_control.h"

namespace zl {

int fillPercent(std::size_t used, std::size_t size) {
  if (size == 0) return 0;
  // Multiplying first matters: 410 * 100 / 512 gives 80, but 410 / 512 alone gives 0.
  return static_cast<int>(used * 100 / size);
}

std::optional<ControlWord> flowControlWord(bool paused, int percent) {
  if (!paused && percent >= kPauseAtPercent) return ControlWord::kPau;
  if (paused && percent < kResumeBelowPercent) return ControlWord::kOka;
  return std::nullopt;
}

}  // namespace zl
