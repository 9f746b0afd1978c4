#pragma once
// Remote screen commands 128-141 carried out on the session: beep, clear,
// colours, cursor, music, tone, width, screen mode and the drawing commands.

#include "session/remote/remote_args.h"
#include "session/remote/remote_codes.h"

namespace zl {

class Session;

void carryOutCommand(Session& s, RemoteCode code, const RemoteArgs& args);

// The screen mode of the remote's commands and sequences: an unknown mode
// does nothing.
void setRemoteMode(Session& s, int mode, int colourSwitch, int activePage, int visualPage);

// The drawing commands 136-141. A count of arguments that the command does
// not take writes an empty line; in text mode the command does nothing.
void drawRemoteCommand(Session& s, RemoteCode code, const RemoteArgs& args);

}  // namespace zl
