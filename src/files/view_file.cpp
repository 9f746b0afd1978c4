#include "files/view_file.h"

#include <string>

#include "console/control_codes.h"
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

constexpr int kPageRows = 20;
constexpr std::size_t kScreenColumns = 80;

// The printer copy goes through the direct print service (the first
// parallel printer), whatever device printer copy has open.
void printCopy(Session& s, const std::string& line) {
  try {
    s.io.printers.directPrint(line + "\r");
  } catch (const PlatformError& e) {
    resumeHere(s, e, Location::ViewPrint);  // the line is not printed
  }
}

// One page: lines until 20 screen rows are used. A line wider than the
// screen counts the rows it wraps onto. A read past the end of the file is
// counted as a row that shows nothing, so a page that reaches the end is
// filled up with nothing.
void showPage(Session& s) {
  File& file = *s.transmitChannel;
  for (int rowCount = 1; rowCount <= kPageRows; ++rowCount) {
    std::string line;
    try {
      line = file.readLine();
    } catch (const PlatformError& e) {
      resumeHere(s, e, Location::ViewLine);  // the line count
      continue;
    }
    s.con.writeLine(line);
    if (line.size() > kScreenColumns) rowCount += static_cast<int>(line.size() / kScreenColumns);
    if (s.state.printerOn) printCopy(s, line);
  }
}

bool atEnd(Session& s) {
  try {
    return s.transmitChannel->atEnd();
  } catch (const PlatformError& e) {
    resumeInLoop(s, e, Location::ViewLine);
  }
}

// Space goes on, Esc stops; any other key beeps.
bool nextPageWanted(Session& s) {
  for (;;) {
    Key key = s.con.waitKey();
    if (key == ' ') return true;
    if (key == kEscape) return false;
    s.con.beep();
  }
}

// The pages, then the end line: the end of the file is looked for only when
// a page begins.
Next view(Session& s) {
  const std::string viewFile = s.state.fileSpec;
  showStatus(
      s, "  Viewing " + s.state.lastViewSpec + "  Press <space> to continue  (Esc to terminate)");
  for (int i = 0; i < 3; ++i) s.con.writeLine();
  bool stopped = false;
  while (!stopped && !atEnd(s)) {
    showPage(s);
    stopped = !nextPageWanted(s);
  }
  alert(s);
  s.con.writeLine();
  if (stopped)
    s.con.writeLine(cp("═══ Viewing Of File ") + viewFile + cp(" Terminated ═══"));
  else
    s.con.writeLine(cp("═══ End Of File ") + viewFile + cp(" ═══"));
  restoreChannel3(s);
  redrawStatusLine(s);
  return Next::top();
}

}  // namespace

Next viewFileCommand(Session& s) {
  alert(s);
  s.con.writeLine();
  s.con.writeLine(cp("═════ View a File ═════"));
  return askFileSpec(s, keepingChannel3<view>);
}

}  // namespace zl
