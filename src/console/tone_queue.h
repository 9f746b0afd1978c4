#pragma once
// Tones waiting to be heard, turned into samples on demand: a square wave, as
// the PC's speaker makes, in signed 16-bit mono. Pure: no device, no time.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>

#include "platform/clock.h"

namespace zl {

class ToneQueue {
 public:
  explicit ToneQueue(unsigned rate) : rate_(rate) {}

  // Queues `hz` for `length` behind what is there; hz 0, or one the rate
  // cannot carry (half the rate or more), is silence.
  void push(double hz, Duration length);
  void clear();
  bool empty() const { return tones_.empty(); }

  // Writes the next samples into `out`, as many as are queued and fit;
  // returns how many.
  std::size_t render(std::span<std::int16_t> out);

 private:
  struct Tone {
    double hz;
    std::int64_t frames;
  };

  unsigned rate_;
  std::deque<Tone> tones_;
  double phase_ = 0;  // of the tone that plays, in periods (0-1)
  double leftover_ =
      0;  // fraction of a frame carried to the next length, so runs of notes do not drift
};

}  // namespace zl
