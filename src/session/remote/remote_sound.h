#pragma once
// The remote's tones and music. They are handed to the sound at once, and
// the terminal loop keeps their time: the bytes the remote sent after a
// sound wait for its end, as they did on a PC that played it before reading
// on, but keys are served meanwhile, and Esc or a command key stops it.

#include <optional>
#include <string_view>

#include "platform/clock.h"
#include "session/core/session.h"

namespace zl {

// A sound of the remote that sounds for `length` from now (after one still
// sounding).
void holdForRemoteSound(Session& s, Duration length);

// Plays the remote's music string, unless sound is off.
void playRemoteMusic(Session& s, std::string_view text);

// How long the remote's sound still holds its next bytes; nothing once it
// has ended. Asked before every received character, so the common answer,
// no sound at all, costs no call and no clock read.
std::optional<Duration> remoteSoundStillLeft(Session& s);
inline std::optional<Duration> remoteSoundLeft(Session& s) {
  if (!s.state.remoteSoundUntil) return std::nullopt;
  return remoteSoundStillLeft(s);
}

// Silences the remote's sound and lets its next bytes in.
void stopRemoteSound(Session& s);

}  // namespace zl
