/*
 * Starts the modem simulator with its script and works the test's end of a modem line. ModemLine
 * owns one descriptor from openPeer(); since that is non-blocking, send() and readUntil() wait in
 * poll, each wait having its own time limit.
 */
#include "support/modemsim_process.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <stdexcept>

#include "support/linesim_process.h"

namespace zl::test {

ModemSimProcess::ModemSimProcess(const std::string& script, const std::vector<std::string>& options)
    : tool_(
          "zl-modemsim",
          [&] {
            std::vector<std::string> all{"--script", script};
            all.insert(all.end(), options.begin(), options.end());
            return all;
          }(),
          1) {}

ModemLine::ModemLine(const std::string& path) : path_(path), fd_(openPeer(path)) {}

ModemLine::~ModemLine() {
  close();
}

void ModemLine::close() {
  if (fd_ >= 0) ::close(fd_);
  // The -1 makes a second close() harmless, as when the destructor runs after the test closed the
  // line.
  fd_ = -1;
}

void ModemLine::reopen() {
  close();
  fd_ = openPeer(path_);
}

void ModemLine::send(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    // Reached when the terminal took nothing: the wait for room lasts up to kCap, and the limit
    // starts afresh after every piece taken.
    pollfd p{fd_, POLLOUT, 0};
    if (poll(&p, 1, static_cast<int>(kCap.count())) <= 0)
      throw std::runtime_error("the modem line takes nothing");
  }
}

std::string ModemLine::readUntil(std::string_view until, std::chrono::milliseconds cap) {
  std::string got;
  // The text must stand at the very end of what was read: waiting for "OK", a read that brings
  // "OK\r\n" does not end the loop. An empty `until` returns without reading.
  while (!std::string_view(got).ends_with(until)) {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(cap.count())) <= 0) break;
    char buf[512];
    const ssize_t n = ::read(fd_, buf, sizeof buf);
    if (n <= 0) break;
    got.append(buf, static_cast<std::size_t>(n));
  }
  return got;
}

}  // namespace zl::test
