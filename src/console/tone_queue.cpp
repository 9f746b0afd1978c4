/*
 * Turns queued tones into square-wave samples: push converts each length to whole frames, and
 * render takes them from the front, shortening a tone that does not fit so that the next call goes
 * on with it.
 */
#include "console/tone_queue.h"

#include <algorithm>
#include <cmath>

namespace zl {

namespace {

// About a quarter of full scale: clearly heard, never harsh next to other programs.
constexpr std::int16_t kAmplitude = 8000;

}  // namespace

void ToneQueue::push(double hz, Duration length) {
  // At a rate of 44100, 1 ms is 44.1 frames: 44 are queued and 0.1 is added to the next length.
  double exact = static_cast<double>(length.count()) * rate_ / 1e9 + leftover_;
  if (!(exact > 0)) return;
  auto frames = static_cast<std::int64_t>(std::floor(exact));
  leftover_ = exact - static_cast<double>(frames);
  if (frames == 0) return;
  if (!(hz > 0) || hz * 2 >= rate_) hz = 0;
  tones_.push_back({hz, frames});
}

void ToneQueue::clear() {
  tones_.clear();
  phase_ = 0;
  leftover_ = 0;
}

std::size_t ToneQueue::render(std::span<std::int16_t> out) {
  std::size_t done = 0;
  while (done < out.size() && !tones_.empty()) {
    Tone& t = tones_.front();
    auto n = static_cast<std::size_t>(std::min<std::int64_t>(t.frames, out.size() - done));
    if (t.hz == 0) {
      std::fill_n(out.begin() + done, n, std::int16_t{0});
    } else {
      double step = t.hz / rate_;
      for (std::size_t i = 0; i < n; ++i) {
        out[done + i] = phase_ < 0.5 ? kAmplitude : -kAmplitude;
        phase_ += step;
        if (phase_ >= 1) phase_ -= 1;
      }
    }
    done += n;
    t.frames -= static_cast<std::int64_t>(n);
    if (t.frames == 0) {
      tones_.pop_front();
      // The next tone starts on the high half of its period.
      phase_ = 0;
    }
  }
  return done;
}

}  // namespace zl
