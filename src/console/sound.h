#pragma once
#include "platform/clock.h"

namespace zl {

// Where tones go: the sound card (with the terminal bell to fall back on), or
// a recorder under test. Timing is kept by the caller (Console), not by the
// sink.
class SoundSink {
 public:
  virtual ~SoundSink() = default;
  virtual void bell() = 0;
  // A tone of `hz` for `length`; hz 0 is a rest. `background` tones are queued
  // behind each other while the program goes on (music mode MB).
  virtual void tone(double hz, Duration length, bool background) = 0;
  // Silences at once what sounds and everything queued.
  virtual void stop() = 0;
};

}  // namespace zl
