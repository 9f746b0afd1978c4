#pragma once
// Sound on Linux: tones, music and the bell through the sound card (ALSA);
// without a sound device the bell is the terminal's bell and tones go unheard
// (the Console keeps their time all the same).

#include "console/alsa_output.h"
#include "console/sound.h"
#include "console/terminal_backend.h"

namespace zl {

class TerminalSound final : public SoundSink {
 public:
  // The PC's BEEP: 800 Hz for a quarter of a second.
  static constexpr double kBellHz = 800;
  static constexpr Duration kBellLength = std::chrono::milliseconds(250);

  TerminalSound(TerminalBackend& terminal, AlsaOutput& output)
      : terminal_(terminal), output_(output) {}

  void bell() override;
  void tone(double hz, Duration length, bool background) override;
  void stop() override { output_.stop(); }

 private:
  TerminalBackend& terminal_;
  AlsaOutput& output_;
};

}  // namespace zl
