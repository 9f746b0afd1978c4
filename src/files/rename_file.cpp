#include "files/rename_file.h"

#include <string>

#include "console/cp437.h"
#include "session/core/channels.h"
#include "session/core/command_services.h"
#include "session/core/error_handler.h"
#include "session/core/file_exists.h"
#include "session/core/line_editor.h"
#include "session/core/session.h"
#include "transfer/transfer_prompt.h"

namespace zl {

namespace {

constexpr int kMaxNameLength = 60;

// The new name is taken as typed (not upper-cased). A name the platform
// refuses (another drive, a bad name, a directory that is not there) is
// reported by the error handler and the command ends.
Next startRename(Session& s) {
  SessionState& st = s.state;
  s.con.writeText("   Rename to :");
  const std::string oldName = st.fileSpec;
  std::string newName = editLine(s, kMaxNameLength, EditMode::Plain);
  restoreChannel3(s);  // closes the file the prompt opened
  // A lone carriage return is what the editor gives for the C/R substitute.
  if (newName.empty() || newName == "\r") return cancelCommand(s);
  st.fileSpec = newName;
  if (fileExists(s, st.fileSpec)) {
    alert(s);
    s.con.writeLine("  Duplicate filename error ... not renamed");
    return finishCommand(s);
  }
  try {
    s.io.files.rename(oldName, newName);
  } catch (const PlatformError& e) {
    resumeHere(s, e, Location::RenameFile);  // reported; nothing renamed
    return finishCommand(s);
  }
  st.fileSpec.clear();
  s.con.writeLine();
  s.con.writeLine("File now : " + newName);
  return finishCommand(s);
}

}  // namespace

Next renameFileCommand(Session& s) {
  alert(s);
  s.con.writeLine(cp("═══ Rename a File ═══"));
  return askFileSpec(s, startRename);
}

}  // namespace zl
