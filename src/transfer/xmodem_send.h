#pragma once
// XMODEM send (checksum, 128-byte blocks) of transmitFile, which the
// transmit start has opened on channel 3.

#include <cstdint>

namespace zl {

class Session;

// Runs its own loop over the line until the send of the file's `fileLength`
// bytes ends. True when the receiver verified the whole file, false when
// either side cancelled; the caller then ends the transmit.
bool xmodemSend(Session& s, std::uint64_t fileLength);

// Ends the send from this side: CAN to the receiver and the file closed.
// Also what the terminal loop does when it finds an XMODEM send active,
// which happens only after a failure sent it back there.
void cancelByTransmitter(Session& s);

}  // namespace zl
