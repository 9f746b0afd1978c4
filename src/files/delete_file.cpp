/*
 * Shows the start of a chosen file and deletes the file on a Y. deleteFileCommand only asks for
 * the name; askAndDelete then reads from transmitChannel, and channel 3 is restored after either
 * answer.
 */
#include "files/delete_file.h"

#include <string>

#include "console/cp437.h"
#include "console/keys.h"
#include "files/keep_channel3.h"
#include "session/core/channels.h"
#include "session/core/command_services.h"
#include "session/core/error_handler.h"
#include "session/core/session.h"
#include "transfer/transfer_prompt.h"

namespace zl {

namespace {

constexpr int kLinesShown = 5;

void showFirstLines(Session& s) {
  s.con.writeLine("***The first 5 lines are:");
  File& file = *s.transmitChannel;
  // A shorter file stops at its end, and an empty one shows no lines.
  for (int i = 0; i < kLinesShown && !file.atEnd(); ++i) s.con.writeLine(file.readLine());
}

// The answer, one key that is not echoed: printed once it is typed.
bool confirmed(Session& s) {
  s.con.writeText("*** ARE YOU SURE (y/n)?");
  Key key = s.con.waitKey();
  s.con.writeLine(key.text());
  return toUpper(key) == 'Y';
}

// A failure ends the command: the file is not deleted.
Next askAndDelete(Session& s) {
  try {
    showFirstLines(s);
    if (confirmed(s)) {
      // Closed before the removal, because Windows can refuse to delete a file that is still open.
      s.transmitChannel.reset();
      s.io.files.remove(s.state.fileSpec);
      alert(s);
      s.con.writeLine(" (deleted)");
    } else {
      s.con.writeLine(" (not deleted)");
    }
  } catch (const PlatformError& e) {
    // This can throw to send the program elsewhere; the restore and the banner below follow only
    // when it returns.
    resumeHere(s, e, Location::DeleteFile);
  }
  restoreChannel3(s);
  s.con.writeLine(proceedBanner());
  return Next::top();
}

}  // namespace

Next deleteFileCommand(Session& s) {
  alert(s);
  s.con.writeLine();
  s.con.writeLine(cp("═══ Delete a File ═══"));
  return askFileSpec(s, keepingChannel3<askAndDelete>);
}

}  // namespace zl
