#pragma once
// Another serial terminal program (picocom, minicom, tio) run by a test on a
// line: in a pseudo-terminal of its own, 80 x 24, as its user's terminal,
// with HOME in a directory of the test's so that no user's settings apply.
//
//   LineTool tool(LineTool::picocom(line.slavePath()), home.path());
//   ASSERT_TRUE(tool.waitForOutput("Terminal ready"));

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/child_process.h"
#include "support/pty_pair.h"

namespace zl::test {

class LineTool {
 public:
  // Whether the program is installed.
  static bool installed(const std::string& program);

  // `argv` without the environment; `home` becomes HOME (TERM is xterm).
  LineTool(const std::vector<std::string>& argv, const std::string& home);

  pid_t pid() const { return child_.pid(); }
  // What it wrote on its terminal and its standard error so far.
  std::string output() const;
  // Reads its output until `text` is in it, it ends, or `cap` passes.
  bool waitForOutput(std::string_view text,
                     std::chrono::milliseconds cap = std::chrono::seconds(10));
  // Reads its output until it ends; its status, or nothing after `cap`.
  std::optional<int> waitExit(std::chrono::milliseconds cap = std::chrono::seconds(10));

 private:
  void pump(int timeoutMs);

  PtyPair terminal_;
  std::string stderrFile_;
  ChildProcess child_;
  std::string screen_;
};

}  // namespace zl::test
