/*
 * Starts an XMODEM program on a terminal and turns its end into a status and a log. send() and
 * receive() choose the command and working directory, and finish() and stop() both end in
 * outcome(), which reads the stderr file from the run's own scratch directory.
 */
#include "support/lrzsz.h"

#include <signal.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace zl::test {

namespace {

std::string stderrPath(const TempDir& scratch) {
  return scratch.at("stderr.txt");
}

}  // namespace

// scratch_ has to stay declared before process_, because the path of the stderr file is taken from
// it while process_ is being built.
LrzszRun::LrzszRun(const std::vector<std::string>& argv, const std::string& terminal,
                   const std::filesystem::path& directory)
    : scratch_(std::make_unique<TempDir>()),
      process_(argv, {.terminal = terminal,
                      .stderrFile = stderrPath(*scratch_),
                      .workingDirectory = directory.string()}) {}

LrzszRun LrzszRun::send(const std::string& terminal, const std::filesystem::path& file) {
  // The program starts in the file's own directory, where a relative path would no longer lead to
  // the file.
  const std::filesystem::path absolute = std::filesystem::absolute(file);
  return LrzszRun({"/usr/bin/sx", absolute.string()}, terminal, absolute.parent_path());
}

LrzszRun LrzszRun::receive(const std::string& terminal, const std::filesystem::path& directory,
                           const std::string& name) {
  if (name.empty() || name.find('/') != std::string::npos) {
    throw std::invalid_argument("rx takes a bare file name: " + name);
  }
  return LrzszRun({"/usr/bin/rx", name}, terminal, directory);
}

LrzszOutcome LrzszRun::finish(std::chrono::milliseconds cap) {
  const std::optional<int> status = process_.waitExit(cap);
  if (!status) return stop();
  return outcome(status);
}

LrzszOutcome LrzszRun::stop() {
  // A program that has already ended keeps its real status; only one still running is killed and
  // reported without a status.
  if (const std::optional<int> status = process_.waitExit(std::chrono::milliseconds(0))) {
    return outcome(status);
  }
  process_.signal(SIGKILL);
  // Waiting for the killed program to end means the log is read after its last write.
  process_.waitExit(std::chrono::seconds(10));
  return outcome(std::nullopt);
}

LrzszOutcome LrzszRun::outcome(std::optional<int> status) const {
  std::ifstream err(stderrPath(*scratch_), std::ios::binary);
  return {status, std::string(std::istreambuf_iterator<char>(err), {})};
}

}  // namespace zl::test
