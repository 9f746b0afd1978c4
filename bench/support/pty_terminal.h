#pragma once
// A program run in a pseudo-terminal that the bench plays the terminal for:
// it keeps every byte the program writes (stamped with its arrival), answers
// the device attributes request (CSI c) and the cursor position report
// (CSI 6n) as a terminal of the given kind would, and types keys.

#include <sys/types.h>

#include <atomic>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "support/timed_buffer.h"

namespace zlbench {

struct TerminalKind {
  int cols = 80, rows = 25;
  bool sixel = false;  // the attributes list 4, as xterm -ti vt340 does
};

class PtyTerminal {
 public:
  // Starts `argv` in `dir` with TERM=xterm, `extraEnv` ("NAME=value") added.
  PtyTerminal(const std::vector<std::string>& argv, const std::string& dir, TerminalKind kind,
              const std::vector<std::string>& extraEnv = {});
  ~PtyTerminal();
  PtyTerminal(const PtyTerminal&) = delete;
  PtyTerminal& operator=(const PtyTerminal&) = delete;

  pid_t pid() const { return pid_; }
  Clock::time_point started() const { return started_; }
  const TimedBuffer& output() const { return output_; }
  void type(std::string_view keys);
  // Waits until nothing more has come for `quiet` (at most `cap`).
  void waitQuiet(std::chrono::milliseconds quiet, std::chrono::milliseconds cap) const;
  // SIGTERM, then SIGKILL when it has not ended within five seconds.
  // Returns the exit status (see waitExit).
  int stop();

 private:
  void answer(std::string_view chunk);

  TerminalKind kind_;
  int master_ = -1;
  pid_t pid_ = -1;
  Clock::time_point started_;
  TimedBuffer output_;
  std::string carry_;  // the start of a request that the next read completes
  std::thread reader_;
  std::atomic<bool> stop_{false};
};

}  // namespace zlbench
