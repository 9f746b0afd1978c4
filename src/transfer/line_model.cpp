#include "transfer/line_model.h"

#include <algorithm>

namespace zl {

LineDirection::LineDirection(const LineDirectionConfig& config, std::uint64_t seed, unsigned stream)
    : config_(config) {
  std::seed_seq seq{static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32),
                    stream};
  random_.seed(seq);
  // Ten bits a byte: start bit, eight data bits, stop bit.
  if (config.baud > 0) byteTime_ = Duration(10'000'000'000LL / config.baud);
}

bool LineDirection::happens(double rate) {
  // 53 random bits as a uniform value in [0, 1); the same on every library,
  // unlike std::uniform_real_distribution.
  const double u = static_cast<double>(random_() >> 11) * 0x1.0p-53;
  return u < rate;
}

void LineDirection::send(std::string_view bytes, Duration now) {
  for (char byte : bytes) {
    wireFree_ = std::max(wireFree_, now) + byteTime_;
    const Duration due = wireFree_ + config_.latency;
    // Three draws for every byte whatever the rates, and one more for the
    // mask of a corrupted byte.
    const bool drop = happens(config_.faults.drop);
    const bool corrupt = happens(config_.faults.corrupt);
    const bool duplicate = happens(config_.faults.duplicate);
    if (drop) {
      ++counts_.dropped;
      continue;
    }
    if (corrupt) {
      // A nonzero mask, so the byte always changes.
      byte = static_cast<char>(byte ^ static_cast<char>(1 + random_() % 255));
      ++counts_.corrupted;
    }
    queue_.push_back({byte, due});
    if (duplicate) {
      queue_.push_back({byte, due});
      ++counts_.duplicated;
    }
  }
}

std::optional<Duration> LineDirection::nextDue() const {
  if (queue_.empty()) return std::nullopt;
  return queue_.front().due;
}

std::string LineDirection::takeDue(Duration now) {
  std::string out;
  while (!queue_.empty() && queue_.front().due <= now) {
    out += queue_.front().byte;
    queue_.pop_front();
  }
  return out;
}

}  // namespace zl
