#include "files/drive_directory.h"

#include <string>

#include "console/cp437.h"
#include "session/core/command_services.h"
#include "session/core/error_handler.h"
#include "session/core/line_editor.h"
#include "session/core/session.h"
#include "session/core/settings.h"

namespace zl {

namespace {

constexpr int kMaxInput = 63;
constexpr int kDosOk = 0;
constexpr int kDosPathNotFound = 3;
constexpr char kTheDefaultDrive = '@';  // what the DOS call takes for it
constexpr const char* kTestFile = "ZLKERR.TES";
constexpr const char* kPattern =
    "    drv:\\dir\\sub      drv:      dir      dir\\sub      \\dir      \\dir\\sub     ";

char driveLetter(const std::string& drive) {
  return drive.empty() ? kTheDefaultDrive : drive[0];
}

// The drive's current directory as "\" and its path; empty when the drive
// cannot say.
std::string askCurrentDir(Session& s, const std::string& drive) {
  std::string path;
  if (s.io.files.getCurrentDir(driveLetter(drive), path) != kDosOk) return {};
  return "\\" + path;
}

// `name` with the drive and directory it is found in from here, so that it
// names the same file after a change; as it is when the drive cannot say.
std::string fullName(Session& s, const std::string& name) {
  const bool named = name.size() >= 2 && name[1] == ':';
  const std::string drive = named ? toUpper(name.substr(0, 2)) : s.state.currentDrive;
  const std::string rest = named ? name.substr(2) : name;
  if (rest.starts_with('\\') || rest.starts_with('/')) return drive + rest;
  std::string dir;
  if (s.io.files.getCurrentDir(driveLetter(drive), dir) != kDosOk) return name;
  return drive + "\\" + dir + (dir.empty() ? "" : "\\") + rest;
}

// A capture or an upload in progress opens its file again by name (a
// capture after a dump or the key directory, an upload after a view, delete
// or rename): the name keeps the directory the file was opened in.
void keepTransferFiles(Session& s) {
  SessionState& st = s.state;
  if (st.captureActive) st.captureFile = fullName(s, st.captureFile);
  if (st.transmitActive) st.transmitFile = fullName(s, st.transmitFile);
}

// An empty line and the current directory; false when it is not known.
bool showCurrentDir(Session& s) {
  s.con.writeLine();
  if (s.state.currentDir.empty()) return false;
  s.con.writeLine("Current directory : " + s.state.currentDrive + s.state.currentDir);
  return true;
}

Next finalStep(Session& s) {
  s.state.altKeysShown = false;
  redrawStatusLine(s);
  return finishCommand(s);
}

// A file created and deleted again proves that the drive is there and
// writable before it is selected.
void selectTestedDrive(Session& s, bool test) {
  const std::string& drive = s.state.currentDrive;
  if (test) s.io.files.open(drive + kTestFile, OpenMode::Write).reset();  // created and closed
  s.io.files.selectDrive(driveLetter(drive));
  if (test) s.io.files.remove(kTestFile);
}

// The drive named at the front of `input` becomes the current drive. When it
// fails its test, the handler's "Try again." line is shown and the drive
// that was current before is selected again; that drive was in use, so it is
// not tested again (a test that keeps failing would otherwise ask for ever).
// A failure that sends the program elsewhere leaves it on the drive it was
// on. Returns the directory part of the input.
std::string enterDrive(Session& s, std::string input) {
  SessionState& st = s.state;
  const std::string previous = st.currentDrive;
  bool test = true;
  for (;;) {
    st.currentDrive = toUpper(input.substr(0, 2));
    try {
      selectTestedDrive(s, test);
      break;
    } catch (const PlatformError& e) {
      try {
        resumeHere(s, e, Location::DriveChange);  // the previous drive again
      } catch (const ResumeAt&) {
        st.currentDrive = previous;
        s.io.files.selectDrive(driveLetter(previous));
        redrawStatusLine(s);
        throw;
      }
      input = previous;
      test = false;
    }
  }
  if (input.size() == 2) return askCurrentDir(s, st.currentDrive);
  return input.substr(2);
}

Next changeTo(Session& s, std::string input) {
  SessionState& st = s.state;
  if (input.size() >= 2 && input[1] == ':') input = enterDrive(s, input);
  // A directory is always taken from the root.
  if (!input.starts_with('\\')) input.insert(0, 1, '\\');
  int code = s.io.files.changeDir(st.currentDrive + input);
  if (code == kDosOk) {
    st.currentDir = input;
    showCurrentDir(s);
    return finalStep(s);
  }
  if (code == kDosPathNotFound) {
    s.con.beep();
    s.con.writeText("Path or Directory not found");
  } else {
    s.con.writeText("Bad name");
  }
  if (!showCurrentDir(s)) return finalStep(s);
  return cancelCommand(s);
}

}  // namespace

Next driveDirectoryCommand(Session& s) {
  SessionState& st = s.state;
  alert(s);
  s.con.writeLine();
  s.con.writeLine(cp("═══ New drive and/or directory ═══"));
  showStatus(s, kPattern);
  keepTransferFiles(s);
  if (std::string dir = askCurrentDir(s, st.currentDrive); !dir.empty()) st.currentDir = dir;
  if (!showCurrentDir(s)) return finalStep(s);
  s.con.writeLine();
  s.con.writeText("Change to : ");
  std::string input = editLine(s, kMaxInput, EditMode::Plain);
  s.con.writeLine();
  if (input.empty()) return cancelCommand(s);
  return changeTo(s, input);
}

}  // namespace zl
