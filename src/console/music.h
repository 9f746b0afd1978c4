#pragma once
// The music macro language of the PC's PLAY statement.

#include <string_view>
#include <vector>

#include "platform/clock.h"

namespace zl {

struct Note {
  double hz = 0;       // 0: a rest
  Duration sound{};    // how long the tone sounds
  Duration silence{};  // the gap after it (articulation: normal, legato, staccato)
  bool background = false;
  bool operator==(const Note&) const = default;
};

// What PLAY remembers from one string to the next.
struct MusicState {
  int octave = 4;           // O0-O6
  int length = 4;           // L1-L64: quarter notes
  int tempo = 120;          // T32-T255: quarter notes a minute
  int articulation = 0;     // 0 normal MN (7/8), 1 legato ML (full), 2 staccato MS (3/4)
  bool background = false;  // MB, MF
};

// Parses `text` into notes, updating `state`. Unknown or malformed commands
// are skipped.
std::vector<Note> parseMusic(std::string_view text, MusicState& state);

}  // namespace zl
