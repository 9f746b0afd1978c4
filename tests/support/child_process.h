#pragma once
// A program run by a test: started with posix_spawn in a session of its own,
// with its standard descriptors where the test wants them and no others, waited for with a
// cap (the wait is for the child's own work, never a fixed delay), and killed
// and reaped when the object goes while it still runs.

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace zl::test {

struct ChildStdio {
  // When set, stdin and stdout are this terminal (opened without becoming
  // the child's controlling terminal).
  std::string terminal{};
  // Otherwise, when 0 or more, stdout is a copy of this descriptor.
  int stdoutFd = -1;
  // When set, stderr is written to this file (created or truncated).
  std::string stderrFile{};
  // When set, the child starts in this directory.
  std::string workingDirectory{};
};

class ChildProcess {
 public:
  // Throws std::runtime_error when the program cannot be started.
  ChildProcess(const std::vector<std::string>& argv, const ChildStdio& stdio);
  ~ChildProcess();
  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&&) = delete;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }
  bool running() const { return pid_ > 0 && !status_; }
  void signal(int sig) const;
  // Waits until the child exits or `cap` has passed. Returns its exit status,
  // or 128 + the signal number that ended it; nothing while it still runs.
  std::optional<int> waitExit(std::chrono::milliseconds cap);

 private:
  pid_t pid_ = -1;
  int pidFd_ = -1;
  std::optional<int> status_;
};

}  // namespace zl::test
