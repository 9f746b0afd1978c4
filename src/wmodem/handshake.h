#pragma once
// The start of an exchange from both sides. The host tells its caller that
// it is ready by sending "~" and a carriage return every 5 to 6 seconds
// until the caller's first record begins to arrive; the caller shows what
// the host sends until the "~" comes.
//
// A host may be entered before the call: it then waits for the carrier, and
// shows what its modem says of the call (RING, CONNECT ...) instead of
// taking it for the caller's first record, which would leave the caller
// waiting for a "~" that never comes.

#include <chrono>

#include "platform/clock.h"

namespace zl {

class Session;
class WmodemLink;

// The host's side. True once the caller's first record begins (its first
// byte is put back for `link` to read) or a raw Esc comes; false on Esc
// typed here. What the caller types before it starts is shown and dropped:
// taken for the start, it would end the signal that the caller's own start
// waits for.
bool signalRemote(Session& s, WmodemLink& link);

// The host's "~" and a carriage return, and how often a host that waits
// sends them.
void sendStartSignal(Session& s);
inline constexpr Duration kSignalEvery = std::chrono::seconds(5);

// The caller's side. True once the "~" came; false on Esc, End or the end
// of the call (a carrier `link` has seen that goes).
bool waitForHost(Session& s, WmodemLink& link);

}  // namespace zl
