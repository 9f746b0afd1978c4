#pragma once
// One direction of a simulated serial line, on whatever time base the caller
// supplies: each byte takes 10 bit times on the wire at the set rate, arrives
// after a fixed latency, and may be dropped, duplicated or corrupted on
// arrival. Fault decisions come from a seeded std::mt19937_64 drawn a fixed
// way per byte, so the same seed and the same byte stream give the same
// faults however the stream is split in time. Byte order is always kept.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "platform/clock.h"

namespace zl {

// Probabilities per byte, each from 0 to 1.
struct FaultRates {
  double drop = 0;
  double duplicate = 0;
  double corrupt = 0;
};

struct LineDirectionConfig {
  long baud = 0;  // 0: no rate limit
  Duration latency{};
  FaultRates faults{};
};

struct FaultCounts {
  std::uint64_t dropped = 0;
  std::uint64_t duplicated = 0;
  std::uint64_t corrupted = 0;
};

class LineDirection {
 public:
  // `stream` tells the directions of one line apart: the same seed with
  // another stream gives independent faults.
  LineDirection(const LineDirectionConfig& config, std::uint64_t seed, unsigned stream);

  // Bytes handed to the line at `now`.
  void send(std::string_view bytes, Duration now);
  // When the oldest undelivered byte arrives; nothing when none is pending.
  std::optional<Duration> nextDue() const;
  // Removes and returns, oldest first, every byte that has arrived by `now`.
  std::string takeDue(Duration now);
  std::size_t pending() const { return queue_.size(); }
  const FaultCounts& counts() const { return counts_; }

 private:
  struct InFlight {
    char byte;
    Duration due;
  };

  bool happens(double rate);

  LineDirectionConfig config_;
  std::mt19937_64 random_;
  Duration byteTime_{};
  Duration wireFree_{};
  std::deque<InFlight> queue_;
  FaultCounts counts_;
};

}  // namespace zl
