#pragma once
// The line simulator tool (zl-linesim) run for a test: two fresh
// pseudo-terminals joined by a simulated serial line, with the options given.
// Side a and side b are the paths the two peers open.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/child_process.h"
#include "support/temp_dir.h"

namespace zl::test {

class LineSimProcess {
 public:
  // Starts the tool and reads the two paths it prints. Throws
  // std::runtime_error when it does not print them.
  explicit LineSimProcess(const std::vector<std::string>& options = {});
  // Ends it as stop() does, so that a terminal given with --a or --b gets its
  // settings back.
  ~LineSimProcess();
  LineSimProcess(const LineSimProcess&) = delete;
  LineSimProcess& operator=(const LineSimProcess&) = delete;

  const std::string& pathA() const { return pathA_; }
  const std::string& pathB() const { return pathB_; }
  // Ends the tool with SIGTERM and returns what it wrote on stderr (a line
  // of byte and fault counts for each direction).
  std::string stop();
  // Waits for the tool to end by itself (see --exit-on-hangup).
  std::optional<int> waitExit(std::chrono::milliseconds cap) { return process_->waitExit(cap); }

 private:
  void end();

  TempDir scratch_;
  std::optional<ChildProcess> process_;
  std::string pathA_;
  std::string pathB_;
};

// Opens a terminal path for a test to play a peer: read-write, not as the
// controlling terminal, close-on-exec. Throws when it cannot.
int openPeer(const std::string& path);
// Writes `bytes` to `writeFd` while reading from `readFd`, so that neither
// side stalls the other, until everything is written and `want` bytes were
// read, or nothing moved for `cap`. Returns what was read.
std::string pushThrough(int writeFd, std::string_view bytes, int readFd, std::size_t want,
                        std::chrono::milliseconds cap = std::chrono::seconds(10));

}  // namespace zl::test
