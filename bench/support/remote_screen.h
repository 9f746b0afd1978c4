#pragma once
// zephlink in a pseudo-terminal that the bench plays the terminal for, its
// line another pseudo-terminal, on the graphics screen of 320 x 200, for the
// remote screen command benchmarks. Commands are sent as a remote sends
// them: the introducer, a carriage return, one line per argument, and the
// closing line of code 159.

#include <optional>
#include <string>
#include <vector>

#include "support/process.h"
#include "support/pty_line.h"
#include "support/pty_terminal.h"
#include "support/temp_dir.h"

namespace zlbench {

// A remote screen command with code `introducer` (128-141) and its arguments.
std::string remoteCommand(int introducer, const std::vector<std::string>& args);
std::string pointCommand(int x, int y);                        // set a point
std::string lineCommand(int x1, int y1, int x2, int y2);       // line
std::string paintCommand(int x, int y, int fill, int border);  // fill an area

// `count` points or lines spread over the screen by a fixed pseudo-random walk.
std::string points(int count);
std::string lines(int count);

class RemoteScreen {
 public:
  // Starts zephlink (through `wrapper`, such as valgrind, when one is given),
  // waits for its first screen and switches it to the 320 x 200 mode.
  explicit RemoteScreen(TerminalKind kind, const std::vector<std::string>& wrapper = {});

  PtyLine& line() { return line_; }
  PtyTerminal& terminal() { return *terminal_; }
  const std::string& dir() const { return dir_.path(); }
  // Asks for the identification (ESC I) and waits for the program's answer:
  // everything sent before it has been carried out then. Returns when the
  // answer came, or nothing when it did not within `cap`.
  std::optional<Clock::time_point> sync(std::chrono::milliseconds cap = std::chrono::minutes(2));

 private:
  zl::TempDir dir_;
  PtyLine line_;
  std::optional<PtyTerminal> terminal_;
  std::size_t answers_ = 0;  // where the next answer is looked for
};

}  // namespace zlbench
