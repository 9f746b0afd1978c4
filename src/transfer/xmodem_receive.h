#pragma once
// XMODEM receive (checksum, 128-byte blocks) into captureFile, which the
// receive start has opened as a file of 128-byte records.

#include <string>

namespace zl {

class Session;

// Runs its own loop over the line until the transfer ends: the whole file
// verified, or cancelled by either side. The caller then ends the receive.
void xmodemReceive(Session& s);

// What arrived on the line, or empty when rxTimeoutTicks ticks passed with
// nothing. TAB during the wait asks for a new limit in seconds.
std::string waitForData(Session& s);

}  // namespace zl
