#pragma once
// The Hayes escape with guard time: a pause of at least the guard time, three
// escape characters each within the guard time of the one before, and
// another pause of the guard time return the modem to command mode. The
// characters themselves are data and go to the remote.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/clock.h"

namespace zl {

class EscapeDetector {
 public:
  // Starts over, counting the silence from `now` (data mode begins).
  void reset(Duration now);
  // Notes data written at `now`. An escape character above 127 disables it.
  void onData(const std::uint8_t* data, std::size_t n, Duration now, std::uint8_t escapeChar,
              Duration guard);
  // The time at which a complete escape takes effect, if one is pending.
  std::optional<Duration> deadline() const;
  bool due(Duration now) const { return deadline() && now >= *deadline(); }

 private:
  Duration lastData_{};
  Duration guard_{};
  int count_ = 0;
};

}  // namespace zl
