/*
 * Counts escape characters in the data stream and derives the end of the closing pause from the
 * time of the last byte.
 */
#include "serial/modem/escape_detector.h"

namespace zl {

void EscapeDetector::reset(Duration now) {
  lastData_ = now;
  count_ = 0;
}

void EscapeDetector::onData(const std::uint8_t* data, std::size_t n, Duration now,
                            std::uint8_t escapeChar, Duration guard) {
  for (std::size_t i = 0; i < n; ++i) {
    Duration quiet = now - lastData_;
    bool escape = escapeChar <= 127 && data[i] == escapeChar;
    // "+++" written at once after a pause counts 1, 2, 3; a fourth resets to 0, as does other
    // data.
    if (!escape)
      count_ = 0;
    else if (count_ > 0 && count_ < 3 && quiet < guard)
      ++count_;
    else
      count_ = quiet >= guard ? 1 : 0;
    lastData_ = now;
  }
  guard_ = guard;
}

std::optional<Duration> EscapeDetector::deadline() const {
  if (count_ != 3) return std::nullopt;
  return lastData_ + guard_;
}

}  // namespace zl
