#pragma once
// The remote's tones and music. They are handed to the sound at once, and
// the terminal loop keeps their time: the bytes the remote sent after a
// sound wait for its end, as they did on a PC that played it before reading
// on, but keys are served meanwhile, and Esc or a command key stops it.

#include <optional>

#include "platform/clock.h"

namespace zl {

class Session;

// A sound of the remote that sounds for `length` from now (after one still
// sounding).
void holdForRemoteSound(Session& s, Duration length);

// How long the remote's sound still holds its next bytes; nothing once it
// has ended.
std::optional<Duration> remoteSoundLeft(Session& s);

// Silences the remote's sound and lets its next bytes in.
void stopRemoteSound(Session& s);

}  // namespace zl
