/*
 * Runs a file command's steps and tidies up only when a ResumeAt passes through; other exits skip
 * the cleanup.
 */
#include "files/keep_channel3.h"

#include "session/core/channels.h"
#include "session/core/command_services.h"
#include "session/core/error_handler.h"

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
