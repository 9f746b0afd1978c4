#pragma once
// The one handler of platform failures. From the error code and the
// operation in which it arose it decides what is shown and logged, and
// where the program goes on. Cases that end the program throw ProgramExit.

#include "platform/platform_error.h"
#include "session/error_location.h"

namespace zl {

class Session;

enum class Resume {
  Retry,             // do the failed step again
  Skip,              // leave the failed step out and go on
  LoopTop,           // the top of the terminal loop
  StartupSettings,   // start-up, reading the settings file
  StartupKeys,       // start-up, loading the function keys (screen cleared)
  SettingsTemplate,  // load the settings template and write it
  PromptStart,       // the transfer prompt from its first step
  ListingEnd,        // the transfer prompt after its listing
  XmodemStartWait,   // the XMODEM start wait (receive or send)
  XmodemCancel,      // the XMODEM receiver's cancel
  StopReceive,       // end the capture
  DumpEnd,           // the end of the screen dump
  WmodemReader,      // the WMODEM record reader, empty
  WmodemOverflow,    // the WMODEM receiver's overflow recovery
  WmodemEscCancel,   // the WMODEM Esc cancel
  DirectoryRevise,   // the dialing directory editor's revise prompt
  DriveChange,       // the drive change again with the previous drive
  ViewLineCount,     // the view's line count
};

// Carries a resume decision that the failing step cannot act on itself out
// to the terminal loop's driver.
struct ResumeAt {
  Resume where;
};

Resume handleError(Session& s, ErrorCode code, Location where);
inline Resume handleError(Session& s, const PlatformError& e, Location where) {
  return handleError(s, e.code(), where);
}

// Appends the two-line entry for a failure to the error log; a failure of
// the log itself is ignored.
void writeErrorLog(Session& s, ErrorCode code, Location where);

// The run-time's own message for a code, shown when the program ends on it.
const char* errorCodeMessage(ErrorCode code);

}  // namespace zl
