/*
 * Starts a tool with its stdout on a pipe and reads until enough lines have come, then closes the
 * pipe. Ending it sends SIGTERM and waits up to ten seconds; stop() reads the stderr file only
 * after that.
 */
#include "support/tool_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace zl::test {

ToolProcess::ToolProcess(const std::string& name, const std::vector<std::string>& options,
                         std::size_t lines) {
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  std::vector<std::string> argv{ZL_TOOLS_DIR "/" + name};
  argv.insert(argv.end(), options.begin(), options.end());
  try {
    process_.emplace(argv, ChildStdio{.stdoutFd = out[1], .stderrFile = scratch_.at("stderr")});
  } catch (...) {
    close(out[0]);
    close(out[1]);
    throw;
  }
  // While this write end stayed open, read() could not report end of file when the tool exits
  // early.
  close(out[1]);
  std::string text;
  char buf[256];
  pollfd p{out[0], POLLIN, 0};
  while (static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) < lines &&
         poll(&p, 1, 10'000) > 0) {
    const ssize_t n = read(out[0], buf, sizeof buf);
    if (n <= 0) break;
    text.append(buf, static_cast<std::size_t>(n));
  }
  close(out[0]);
  std::istringstream stream(text);
  for (std::string line; lines_.size() < lines && std::getline(stream, line);)
    lines_.push_back(line);
  // The destructor does not run for a throwing constructor, so stop() also ends the tool here,
  // besides supplying its stderr for the message.
  if (lines_.size() < lines) throw std::runtime_error(name + " printed no paths: " + text + stop());
}

ToolProcess::~ToolProcess() {
  end();
}

void ToolProcess::end() {
  process_->signal(SIGTERM);
  process_->waitExit(std::chrono::seconds(10));
}

std::string ToolProcess::stop() {
  end();
  std::ifstream err(scratch_.at("stderr"));
  return std::string(std::istreambuf_iterator<char>(err), {});
}

}  // namespace zl::test
