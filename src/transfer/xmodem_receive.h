#pragma once
// XMODEM receive (checksum, 128-byte blocks) into captureFile, which the
// receive start has opened as a file of 128-byte records.

namespace zl {

class Session;

// Runs its own loop over the line until the transfer ends: the whole file
// verified, or cancelled by either side. The caller then ends the receive.
void xmodemReceive(Session& s);

}  // namespace zl
