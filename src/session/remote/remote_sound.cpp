/*
 * Keeps one end time, remoteSoundUntil, which each new sound pushes further out and which is
 * cleared once it has passed.
 */
#include "session/remote/remote_sound.h"

#include <algorithm>

#include "session/core/session.h"

namespace zl {

void holdForRemoteSound(Session& s, Duration length) {
  if (length <= Duration::zero()) return;
  Duration now = s.io.clock.monotonic();
  std::optional<Duration>& until = s.state.remoteSoundUntil;
  // With 1.5 seconds still to sound, a new 2 second sound ends 3.5 seconds from now.
  until = std::max(now, until.value_or(now)) + length;
}

void playRemoteMusic(Session& s, std::string_view text) {
  if (!s.state.soundOff) holdForRemoteSound(s, s.con.startMusic(text));
}

std::optional<Duration> remoteSoundStillLeft(Session& s) {
  // Must be set on entry, as it is read unchecked; remoteSoundLeft() tests that first.
  std::optional<Duration>& until = s.state.remoteSoundUntil;
  Duration now = s.io.clock.monotonic();
  if (now < *until) return *until - now;
  until.reset();
  return std::nullopt;
}

void stopRemoteSound(Session& s) {
  s.con.stopSound();
  s.state.remoteSoundUntil.reset();
}

}  // namespace zl
