/*
 * Opens a raw pseudo-terminal pair and gives the test timed reads and writes on the master. Both
 * try the system call first and wait in poll only when it would block or was interrupted, so the
 * time limit applies to each wait and not to the whole transfer. A read that runs out of time
 * returns what it has, while a write that does so throws.
 */
#include "support/pty_pair.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace zl::test {

namespace {

[[noreturn]] void fail(const std::string& what) {
  throw std::runtime_error("pty pair: " + what + ": " + std::strerror(errno));
}

void makeRaw(int fd) {
  termios t{};
  if (tcgetattr(fd, &t) != 0) fail("tcgetattr");
  cfmakeraw(&t);
  if (tcsetattr(fd, TCSANOW, &t) != 0) fail("tcsetattr");
}

// Waits for `events` on fd; false when cap passed first.
bool waitFor(int fd, short events, std::chrono::milliseconds cap) {
  pollfd p{fd, events, 0};
  for (;;) {
    int n = ::poll(&p, 1, static_cast<int>(cap.count()));
    if (n >= 0) return n > 0;
    // An interrupted poll starts over with the full limit.
    if (errno != EINTR) fail("poll");
  }
}

}  // namespace

PtyPair::PtyPair() {
  char name[256];
  if (openpty(&master_, &slave_, name, nullptr, nullptr) != 0) fail("openpty");
  slavePath_ = name;
  // A program the test starts must not hold the pair open: the line would
  // not hang up when the test closes its end.
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  fcntl(slave_, F_SETFD, FD_CLOEXEC);
  makeRaw(slave_);
  makeRaw(master_);
  // Only the master becomes non-blocking: read() and write() rely on EAGAIN to reach waitFor(),
  // where the limit is kept.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

PtyPair::~PtyPair() {
  // hangUp() leaves -1 here, so the master is not closed twice.
  if (master_ >= 0) ::close(master_);
  ::close(slave_);
}

void PtyPair::hangUp() {
  ::close(master_);
  master_ = -1;
}

void PtyPair::write(std::string_view bytes, std::chrono::milliseconds cap) {
  while (!bytes.empty()) {
    ssize_t n = ::write(master_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (errno == EAGAIN || errno == EINTR) {
      if (!waitFor(master_, POLLOUT, cap)) throw std::runtime_error("pty pair: write stalled");
    } else {
      fail("write");
    }
  }
}

std::string PtyPair::read(std::size_t n, std::chrono::milliseconds cap) {
  std::string got;
  while (got.size() < n) {
    char buf[4096];
    // Asking for no more than is missing leaves later bytes in the terminal for the next read().
    ssize_t r = ::read(master_, buf, std::min(sizeof buf, n - got.size()));
    if (r > 0) {
      got.append(buf, static_cast<std::size_t>(r));
    } else if (r == 0) {
      break;
    } else if (errno != EAGAIN && errno != EINTR) {
      fail("read");
    } else if (!waitFor(master_, POLLIN, cap)) {
      break;
    }
  }
  return got;
}

}  // namespace zl::test
