#pragma once
// The file prompt shared by the transfer and file commands: reads a file
// specification (recalled, typed or from a function key), offers a listing
// and the free space, splits off the transfer options after "=", checks
// them against the line, opens the file and hands over to the command.

#include "session/core/loop_entry.h"

namespace zl {

class Session;

// What the command does with the file once the prompt has opened it
// (fileSpec holds its name).
using HandOver = Next (*)(Session&);

// The prompt of the command whose key is in scanCode. Ends in `handOver`,
// in the line parameters menu (Next::lineParameters()), or cancelled in the
// terminal loop.
Next askFileSpec(Session& s, HandOver handOver);

// PgDn: receive a file, or end the receive in progress.
Next receiveFileCommand(Session& s);
// PgUp: transmit a file, or end the transmit in progress.
Next transmitFileCommand(Session& s);

}  // namespace zl
