#pragma once
// The on/off switches and small commands of the command keys.

#include "session/core/loop_entry.h"

namespace zl {

class Session;

Next toggleEcho(Session& s);
Next toggleMessages(Session& s);
Next toggleGraphics(Session& s);
Next toggleSound(Session& s);
Next togglePrinter(Session& s);
Next clearScreenCommand(Session& s);
Next textScreenReset(Session& s);
Next graphicsScreen(Session& s);
Next noticeBox(Session& s);
Next exitCommand(Session& s);

}  // namespace zl
