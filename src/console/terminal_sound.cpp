#include "console/terminal_sound.h"

namespace zl {

void TerminalSound::bell() {
  if (!output_.play(kBellHz, kBellLength)) terminal_.bell();
}

// Foreground and background tones share one queue, in the order they come.
void TerminalSound::tone(double hz, Duration length, bool) {
  output_.play(hz, length);
}

}  // namespace zl
