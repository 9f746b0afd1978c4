#pragma once
// XMODEM send (checksum, 128-byte blocks) of transmitFile, which the
// transmit start has opened on channel 3. Runs its own loop over the line
// and ends in endOfFile() or stopTransmit().

#include "session/core/loop_entry.h"

namespace zl {

class Session;

Next xmodemSend(Session& s);

// Ends the send from this side: CAN to the receiver, then stopTransmit().
// Also what the terminal loop does when it finds an XMODEM send active,
// which happens only after a failure sent it back there.
Next cancelByTransmitter(Session& s);

}  // namespace zl
