#pragma once
// XMODEM receive (checksum, 128-byte blocks) into captureFile, which the
// receive start has opened as a file of 128-byte records. Runs its own loop
// over the line until the transfer ends, and always ends in stopReceive().

#include <string>

#include "session/core/loop_entry.h"

namespace zl {

class Session;

Next xmodemReceive(Session& s);

// What arrived on the line, or empty when rxTimeoutTicks ticks passed with
// nothing. TAB during the wait asks for a new limit in seconds.
std::string waitForData(Session& s);

}  // namespace zl
