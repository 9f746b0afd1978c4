#include "console/graphics.h"
#include "session/remote_command.h"
#include "session/session.h"

namespace zl {

namespace {

// The argument counts each drawing command takes; others write an empty line.
bool countFits(int command, int n) {
  switch (command) {
    case 136:
    case 137:
      return n == 2 || n == 3;
    case 138:
      return n >= 2 && n <= 4;
    case 139:
      return n >= 1;
    case 140:
      return n >= 3 && n <= 7;
    case 141:
      return n >= 3 && n <= 7;
    default:
      return true;
  }
}

}  // namespace

void drawRemoteCommand(Session& s, int command, const RemoteArgs& args) {
  if (command < 136 || command > 141) return;
  if (!countFits(command, args.count())) {
    s.con.writeLine();
    return;
  }
  if (s.con.screen().graphics().mode() == ScreenMode::Text) return;
}

}  // namespace zl
