#include "files/keep_channel3.h"

#include "session/command_services.h"
#include "session/error_handler.h"
#include "transfer/transmit.h"

namespace zl {

Next keepingChannel3(Session& s, FileSteps steps) {
  try {
    return steps(s);
  } catch (const ResumeAt&) {
    restoreChannel3(s);
    redrawStatusLine(s);
    throw;
  }
}

}  // namespace zl
