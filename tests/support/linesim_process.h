#pragma once
// The line simulator tool (zl-linesim) run for a test: two fresh
// pseudo-terminals joined by a simulated serial line, with the options given.
// Side a and side b are the paths the two peers open.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/tool_process.h"

namespace zl::test {

class LineSimProcess {
 public:
  // Starts the tool and reads the two paths it prints. Throws
  // std::runtime_error when it does not print them. Its end, as stop() does,
  // gives a terminal given with --a or --b its settings back.
  explicit LineSimProcess(const std::vector<std::string>& options = {})
      : tool_("zl-linesim", options, 2) {}

  const std::string& pathA() const { return tool_.lines()[0]; }
  const std::string& pathB() const { return tool_.lines()[1]; }
  // Ends the tool with SIGTERM and returns what it wrote on stderr (a line
  // of byte and fault counts for each direction).
  std::string stop() { return tool_.stop(); }
  // Waits for the tool to end by itself (see --exit-on-hangup).
  std::optional<int> waitExit(std::chrono::milliseconds cap) { return tool_.waitExit(cap); }

 private:
  ToolProcess tool_;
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
