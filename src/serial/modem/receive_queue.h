#pragma once
// Bytes on their way from the modem to the program, each with the carrier it
// came with. With a rate set, they are handed over no faster than the line
// speed would bring them.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "serial/carrier_stretches.h"
#include "serial/line_device.h"

namespace zl {

class ReceiveQueue {
 public:
  // 0 hands bytes over as soon as they are there.
  void setBytesPerSecond(long rate);
  void push(std::string_view bytes, bool carrier, Duration now);
  // Takes up to `max` bytes that are due at `now`, stopping where the
  // carrier changes.
  LineRead pop(std::uint8_t* out, std::size_t max, Duration now);
  bool ready(Duration now) const;
  // When pacing holds back bytes: the time the next one is due.
  std::optional<Duration> nextDue() const;
  std::size_t size() const { return bytes_.size() - head_; }
  void clear();

 private:
  std::size_t dueCount(Duration now) const;

  std::string bytes_;
  std::size_t head_ = 0;
  std::uint64_t popped_ = 0;  // bytes handed over since the start
  CarrierStretches stretches_;
  Duration perByte_{};  // zero: no pacing
  Duration nextTime_{};
};

}  // namespace zl
