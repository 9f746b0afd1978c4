/*
 * Keeps all received bytes in one string, with the end offset and time of each chunk beside it, so
 * that a place in the text can be turned into an arrival time. waitFor() takes the mutex only
 * inside each arrival() check, which leaves append() free to run in between.
 */
#include "support/timed_buffer.h"

#include <algorithm>

namespace zlbench {

void TimedBuffer::append(std::string_view bytes, Clock::time_point at) {
  std::lock_guard lock(mutex_);
  bytes_.append(bytes);
  chunkEnds_.emplace_back(bytes_.size(), at);
}

std::size_t TimedBuffer::size() const {
  std::lock_guard lock(mutex_);
  return bytes_.size();
}

std::string TimedBuffer::copy() const {
  std::lock_guard lock(mutex_);
  return bytes_;
}

std::optional<Clock::time_point> TimedBuffer::arrival(std::string_view text,
                                                      std::size_t from) const {
  std::lock_guard lock(mutex_);
  std::size_t at = bytes_.find(text, from);
  if (at == std::string::npos) return std::nullopt;
  std::size_t end = at + text.size();
  // Finds the first chunk that reaches the end of the text. With chunks ending at 5 and 9, a text
  // of 4 bytes at offset 3 ends at 7, so the second chunk completed it.
  auto chunk = std::lower_bound(chunkEnds_.begin(), chunkEnds_.end(), end,
                                [](const auto& c, std::size_t e) { return c.first < e; });
  return chunk->second;
}

std::optional<Clock::time_point> TimedBuffer::waitFor(std::string_view text,
                                                      std::chrono::milliseconds cap,
                                                      std::size_t from) const {
  std::optional<Clock::time_point> at;
  waitUntil([&] { return (at = arrival(text, from)).has_value(); }, cap,
            std::chrono::milliseconds(1));
  return at;
}

std::optional<Clock::time_point> TimedBuffer::lastArrival() const {
  std::lock_guard lock(mutex_);
  if (chunkEnds_.empty()) return std::nullopt;
  return chunkEnds_.back().second;
}

}  // namespace zlbench
