#include "support/linesim_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace zl::test {

LineSimProcess::LineSimProcess(const std::vector<std::string>& options) {
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  std::vector<std::string> argv{ZL_TOOLS_DIR "/zl-linesim"};
  argv.insert(argv.end(), options.begin(), options.end());
  try {
    process_.emplace(argv,
                     ChildStdio{.stdoutFd = out[1], .stderrFile = scratch_.at("linesim.err")});
  } catch (...) {
    close(out[0]);
    close(out[1]);
    throw;
  }
  close(out[1]);
  std::string text;
  char buf[256];
  pollfd p{out[0], POLLIN, 0};
  while (std::count(text.begin(), text.end(), '\n') < 2 && poll(&p, 1, 10'000) > 0) {
    const ssize_t n = read(out[0], buf, sizeof buf);
    if (n <= 0) break;
    text.append(buf, static_cast<std::size_t>(n));
  }
  close(out[0]);
  std::istringstream lines(text);
  if (!std::getline(lines, pathA_) || !std::getline(lines, pathB_)) {
    throw std::runtime_error("zl-linesim printed no paths: " + text);
  }
}

LineSimProcess::~LineSimProcess() {
  end();
}

void LineSimProcess::end() {
  process_->signal(SIGTERM);
  process_->waitExit(std::chrono::seconds(10));
}

std::string LineSimProcess::stop() {
  end();
  std::ifstream err(scratch_.at("linesim.err"));
  return std::string(std::istreambuf_iterator<char>(err), {});
}

int openPeer(const std::string& path) {
  const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) throw std::runtime_error("cannot open " + path);
  return fd;
}

std::string pushThrough(int writeFd, std::string_view bytes, int readFd, std::size_t want,
                        std::chrono::milliseconds cap) {
  std::string got;
  char buf[4096];
  while (!bytes.empty() || got.size() < want) {
    pollfd p[2] = {{readFd, static_cast<short>(got.size() < want ? POLLIN : 0), 0},
                   {writeFd, static_cast<short>(bytes.empty() ? 0 : POLLOUT), 0}};
    if (poll(p, 2, static_cast<int>(cap.count())) <= 0) break;
    if (p[0].revents & POLLIN) {
      const ssize_t n = read(readFd, buf, std::min(sizeof buf, want - got.size()));
      if (n > 0) got.append(buf, static_cast<std::size_t>(n));
    }
    if (p[1].revents & POLLOUT) {
      const ssize_t n = write(writeFd, bytes.data(), bytes.size());
      if (n > 0) bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    if ((p[0].revents | p[1].revents) & (POLLERR | POLLHUP | POLLNVAL)) break;
  }
  return got;
}

}  // namespace zl::test
