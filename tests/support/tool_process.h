#pragma once
// A helper program of tools/ run for a test: started with its options, its
// stderr kept in a scratch file, and the first lines it prints on stdout (the
// paths of the terminals it made) read back.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/temp_dir.h"

namespace zl::test {

class ToolProcess {
 public:
  // Starts tools/<name> and reads `lines` lines from its stdout. Throws
  // std::runtime_error when it does not print them.
  ToolProcess(const std::string& name, const std::vector<std::string>& options, std::size_t lines);
  // Ends it as stop() does, so that whatever it changed is put back.
  ~ToolProcess();
  ToolProcess(const ToolProcess&) = delete;
  ToolProcess& operator=(const ToolProcess&) = delete;

  const std::vector<std::string>& lines() const { return lines_; }
  // Ends the tool with SIGTERM and returns what it wrote on stderr.
  std::string stop();
  // Waits for the tool to end by itself.
  std::optional<int> waitExit(std::chrono::milliseconds cap) { return process_->waitExit(cap); }

 private:
  void end();

  TempDir scratch_;
  std::optional<ChildProcess> process_;
  std::vector<std::string> lines_;
};

}  // namespace zl::test
