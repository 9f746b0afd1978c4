#pragma once
// Sound on Linux: the bell goes to the user's terminal; tones have no audio
// output yet and are dropped (the Console keeps their time all the same).

#include "console/sound.h"
#include "console/terminal_backend.h"

namespace zl {

class TerminalSound final : public SoundSink {
 public:
  explicit TerminalSound(TerminalBackend& terminal) : terminal_(terminal) {}

  void bell() override { terminal_.bell(); }
  void tone(double hz, Duration length, bool background) override;

 private:
  TerminalBackend& terminal_;
};

}  // namespace zl
