#pragma once
// Which carrier received bytes came with, as stretches of bytes that came
// with the same one. Bytes are counted from the first one ever added, and
// positions are asked for in order: the stretches passed are dropped now and
// then, not one by one.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zl {

class CarrierStretches {
 public:
  struct Stretch {
    std::uint64_t end;  // the position after its last byte
    bool carrier;
  };

  bool empty() const { return head_ == stretches_.size(); }
  // The bytes up to `end` came with `carrier`.
  void add(std::uint64_t end, bool carrier) {
    if (!empty() && stretches_.back().carrier == carrier) {
      stretches_.back().end = end;
      return;
    }
    if (head_ >= kPassedKept) {
      stretches_.erase(stretches_.begin(), stretches_.begin() + static_cast<long>(head_));
      head_ = 0;
    }
    stretches_.push_back(Stretch{end, carrier});
  }
  // The stretch of the byte at `pos`: no position before the last one asked
  // for, none past the last stretch's end. Not when empty.
  const Stretch& at(std::uint64_t pos) {
    while (head_ + 1 < stretches_.size() && stretches_[head_].end <= pos) ++head_;
    return stretches_[head_];
  }
  // Another stretch follows the one at() gave last.
  bool followed() const { return head_ + 1 < stretches_.size(); }
  const Stretch& last() const { return stretches_.back(); }
  void clear() {
    stretches_.clear();
    head_ = 0;
  }

 private:
  // Stretches passed that may pile up before they are dropped.
  static constexpr std::size_t kPassedKept = 64;

  std::vector<Stretch> stretches_;  // from head_ on: those not passed
  std::size_t head_ = 0;
};

}  // namespace zl
