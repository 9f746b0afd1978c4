#pragma once
// What ANSI-BBS and VT102 read alike: the basic control codes, the index
// escapes, and the control sequences that move the cursor, erase, insert
// and delete, and report. Each returns false for what is not among them,
// for the emulation's own reading.

#include <vector>

#include "session/remote/screen_action.h"
#include "session/remote/sequence_reader.h"

namespace zl {

// BEL, BS, HT and CR.
bool commonControl(char c, std::vector<term::Action>& out);
// ESC D (index), ESC E (next line), ESC M (reverse index).
bool commonEscape(char final, std::vector<term::Action>& out);
// A control sequence with neither a private marker nor an intermediate.
bool commonSequence(const ControlSequence& seq, std::vector<term::Action>& out);

}  // namespace zl
