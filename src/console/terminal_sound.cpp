#include "console/terminal_sound.h"

namespace zl {

// Audio output is not there yet: a tone is accepted and goes unheard.
void TerminalSound::tone(double, Duration, bool) {}

}  // namespace zl
