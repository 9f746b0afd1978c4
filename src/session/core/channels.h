#pragma once
// Channel services: the line reopened with the parameters in force, and the
// channels that a transfer keeps open while other commands use the same
// numbers (closed for a command's own use, then opened again as the transfer
// in progress needs them).

namespace zl {

class Session;

// Closes channel 1 and opens it with the open string in force (which hangs a
// modem up: DTR drops between close and open). A failure goes to the error
// handler at the hangup's location, and its resume to the loop driver.
void reopenPort(Session& s);
// Opens transmitFile for reading on the transmit's channel 3.
void openTransmitChannel(Session& s);
// Closes channel 3 and, while a transmit is active, opens its file there
// again (printer copy keeps its own channel).
void restoreChannel3(Session& s);
// Closes channel 4 and, while a capture runs, opens the file again for
// appending, so that everything captured so far is on disk.
void reopenCapture(Session& s);

}  // namespace zl
