#pragma once
// Channel services: the line reopened with the parameters in force, and the
// channels that a transfer keeps open while other commands use the same
// numbers (closed for a command's own use, then opened again as the transfer
// in progress needs them).

#include <string_view>

namespace zl {

class Session;

// Closes channel 1 and opens it with the open string in force (which hangs a
// modem up: DTR drops between close and open). A failure goes to the error
// handler at the hangup's location, and its resume to the loop driver.
void reopenPort(Session& s);
// Sends XON when an XOFF held the remote back, so that it may send again.
void releaseXoff(Session& s);
// Opens transmitFile for reading on the transmit's channel 3.
void openTransmitChannel(Session& s);
// Closes channel 3 and, while a transmit is active, opens its file there
// again (printer copy keeps its own channel).
void restoreChannel3(Session& s);
// Writes `text` to channel 4 while a capture runs. A failure (a full disk)
// goes to the error handler at the capture's location, and its resume to the
// loop driver.
void writeCapture(Session& s, std::string_view text);
// Writes out what channel 4 holds in its write buffer (a capture gathers the
// characters of a burst there). A failure (a full disk) goes to the error
// handler at the capture's location, and its resume to the loop driver.
void flushCapture(Session& s);
// Closes channel 4 and, while a capture runs, opens the file again for
// appending, so that everything captured so far is on disk.
void reopenCapture(Session& s);

}  // namespace zl
