/*
 * Starts another terminal program on a pseudo-terminal and collects what it writes. Terminal
 * output reaches screen_ only while pump runs; standard error goes to a file that output reads
 * afresh each time. Both wait methods pump between their checks, as a program can block on a full
 * terminal that nobody reads.
 */
#include "support/line_tool.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace zl::test {

namespace {

std::vector<std::string> withEnvironment(const std::vector<std::string>& argv,
                                         const std::string& home) {
  // env sets the variables and then execs the program in its place, so the pid stays the same.
  std::vector<std::string> all{"env", "TERM=xterm", "HOME=" + home};
  all.insert(all.end(), argv.begin(), argv.end());
  return all;
}

// The window is set before the child starts, as a terminal emulator would.
const std::string& sized(const PtyPair& terminal) {
  winsize size{24, 80, 0, 0};
  ::ioctl(terminal.master(), TIOCSWINSZ, &size);
  return terminal.slavePath();
}

}  // namespace

bool LineTool::installed(const std::string& program) {
  return ::access(("/usr/bin/" + program).c_str(), X_OK) == 0;
}

// terminal_ and stderrFile_ are declared before child_, so both are ready when it starts. `argv`
// must not be empty, as its first entry names the file.
LineTool::LineTool(const std::vector<std::string>& argv, const std::string& home)
    : stderrFile_(home + "/stderr-" + argv.front()),
      child_(withEnvironment(argv, home),
             ChildStdio{.terminal = sized(terminal_), .stderrFile = stderrFile_}) {}

std::string LineTool::output() const {
  std::ifstream in(stderrFile_);
  std::stringstream errors;
  errors << in.rdbuf();
  return screen_ + errors.str();
}

void LineTool::pump(int timeoutMs) {
  pollfd p{terminal_.master(), POLLIN, 0};
  if (::poll(&p, 1, timeoutMs) <= 0) return;
  char buf[4096];
  ssize_t n = ::read(terminal_.master(), buf, sizeof buf);
  if (n > 0) screen_.append(buf, static_cast<std::size_t>(n));
}

bool LineTool::waitForOutput(std::string_view text, std::chrono::milliseconds cap) {
  auto giveUp = std::chrono::steady_clock::now() + cap;
  while (output().find(text) == std::string::npos) {
    // Checked after the search, so text from the last pump still counts.
    if (!child_.running() || std::chrono::steady_clock::now() >= giveUp) return false;
    pump(50);
    child_.waitExit(std::chrono::milliseconds(0));
  }
  return true;
}

std::optional<int> LineTool::waitExit(std::chrono::milliseconds cap) {
  auto giveUp = std::chrono::steady_clock::now() + cap;
  while (std::chrono::steady_clock::now() < giveUp) {
    if (auto status = child_.waitExit(std::chrono::milliseconds(0))) return status;
    pump(50);
  }
  // Catches an end during the last pump; with a cap of 0 it is the only check.
  return child_.waitExit(std::chrono::milliseconds(0));
}

}  // namespace zl::test
