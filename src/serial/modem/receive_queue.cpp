/*
 * Holds bytes for the program and releases them on a schedule. Positions count from the start of
 * the queue's life, so the carrier stretches stay valid when the buffer is compacted.
 */
#include "serial/modem/receive_queue.h"

#include <algorithm>
#include <cstring>

namespace zl {

void ReceiveQueue::setBytesPerSecond(long rate) {
  // Integer division: 960 bytes a second give 1041666 per byte.
  perByte_ = rate > 0 ? Duration(1'000'000'000 / rate) : Duration{};
}

void ReceiveQueue::push(std::string_view bytes, bool carrier, Duration now) {
  if (bytes.empty()) return;
  if (size() == 0) {
    clear();
    nextTime_ = std::max(nextTime_, now);  // no credit is saved up while idle
  }
  bytes_.append(bytes);
  stretches_.add(popped_ + size(), carrier);
}

std::size_t ReceiveQueue::dueCount(Duration now) const {
  if (perByte_ == Duration{}) return size();
  if (now < nextTime_) return 0;
  // The byte at nextTime_ is itself due, hence the 1: with 10 per byte, 25 past it makes three
  // due.
  auto due = static_cast<std::size_t>((now - nextTime_) / perByte_) + 1;
  return std::min(due, size());
}

LineRead ReceiveQueue::pop(std::uint8_t* out, std::size_t max, Duration now) {
  if (size() == 0) return {};
  const CarrierStretches::Stretch& stretch = stretches_.at(popped_);
  std::size_t inStretch = static_cast<std::size_t>(stretch.end - popped_);
  std::size_t n = std::min({max, dueCount(now), inStretch});
  LineRead got{n, stretch.carrier, n == inStretch && stretches_.followed()};
  std::memcpy(out, bytes_.data() + head_, n);
  head_ += n;
  popped_ += n;
  // Advances from the schedule, not from `now`, so a late reader catches up on the bytes already
  // due.
  nextTime_ += perByte_ * static_cast<std::int64_t>(n);
  // Compacting only when drained or past 65536 avoids moving the remainder on each read.
  if (head_ == bytes_.size() || head_ > 65536) {
    bytes_.erase(0, head_);
    head_ = 0;
  }
  return got;
}

bool ReceiveQueue::ready(Duration now) const {
  return dueCount(now) > 0;
}

std::optional<Duration> ReceiveQueue::nextDue() const {
  if (perByte_ == Duration{} || size() == 0) return std::nullopt;
  return nextTime_;
}

void ReceiveQueue::clear() {
  popped_ += size();
  bytes_.clear();
  head_ = 0;
  stretches_.clear();
}

}  // namespace zl
