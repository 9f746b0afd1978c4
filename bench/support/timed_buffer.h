#pragma once
// Bytes received by a reader thread, each chunk stamped with the time it
// arrived, so that the moment a text was complete can be found afterwards
// without polling at the time.

#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/process.h"

namespace zlbench {

class TimedBuffer {
 public:
  void append(std::string_view bytes, Clock::time_point at);
  std::size_t size() const;
  std::string copy() const;
  // When the first occurrence of `text` at or after offset `from` was
  // complete; empty while it has not come.
  std::optional<Clock::time_point> arrival(std::string_view text, std::size_t from = 0) const;
  // Waits at most `cap` for `text` (at or after `from`) and returns arrival().
  std::optional<Clock::time_point> waitFor(std::string_view text, std::chrono::milliseconds cap,
                                           std::size_t from = 0) const;
  // When the last chunk came (empty before the first).
  std::optional<Clock::time_point> lastArrival() const;

 private:
  mutable std::mutex mutex_;
  std::string bytes_;
  std::vector<std::pair<std::size_t, Clock::time_point>> chunkEnds_;
};

}  // namespace zlbench
