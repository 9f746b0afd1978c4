/*
 * Opens terminal paths as non-blocking descriptors and moves bytes both ways in a single poll
 * loop, so a test can fill one end of a line while draining the other. The loop ends early when a
 * wait runs out or a descriptor reports an error or hang-up, and the caller gets what had come by
 * then.
 */
#include "support/linesim_process.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

namespace zl::test {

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
    // A finished direction asks for no events; otherwise a writable descriptor with nothing left
    // to send would wake poll at once, round after round.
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
