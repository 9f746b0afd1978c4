#pragma once
// The channels that a transfer keeps open while other commands use the same
// numbers: closed for a command's own use, then opened again as the transfer
// in progress needs them.

namespace zl {

class Session;

// Opens transmitFile for reading on the transmit's channel 3.
void openTransmitChannel(Session& s);
// Closes channel 3 and, while a transmit is active, opens its file there
// again (printer copy keeps its own channel).
void restoreChannel3(Session& s);
// Closes channel 4 and, while a capture runs, opens the file again for
// appending, so that everything captured so far is on disk.
void reopenCapture(Session& s);

}  // namespace zl
