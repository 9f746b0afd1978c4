/*
 * Plays the remote end of a serial line on the master of a pseudo-terminal pair. The caller's
 * thread writes to the master, while an optional reader thread drains it into a timestamped buffer
 * until the destructor sets the stop flag.
 */
#include "support/pty_line.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <stdexcept>

namespace zlbench {

namespace {

// Without raw mode the terminal layer would echo input, translate line ends and act on control
// characters.
void makeRaw(int fd) {
  termios t;
  tcgetattr(fd, &t);
  cfmakeraw(&t);
  tcsetattr(fd, TCSANOW, &t);
}

}  // namespace

PtyLine::PtyLine() {
  char name[256];
  if (openpty(&master_, &slave_, name, nullptr, nullptr) != 0)
    throw std::runtime_error("no pseudo-terminal");
  fcntl(master_, F_SETFD, FD_CLOEXEC);  // the programs open path() themselves
  fcntl(slave_, F_SETFD, FD_CLOEXEC);
  makeRaw(slave_);
  makeRaw(master_);
  path_ = name;
}

PtyLine::~PtyLine() {
  stop_ = true;
  // Joined before the close, so the thread never polls a closed descriptor.
  if (reader_.joinable()) reader_.join();
  close(master_);
  close(slave_);
}

void PtyLine::writeAll(std::string_view data) {
  auto progress = Clock::now();
  while (!data.empty()) {
    ssize_t n = ::write(master_, data.data(), data.size());
    if (n > 0) {
      data.remove_prefix(static_cast<std::size_t>(n));
      // Progress restarts the minute, so a long transfer is not limited as a whole.
      progress = Clock::now();
      continue;
    }
    if (Clock::now() - progress > std::chrono::minutes(1))
      throw std::runtime_error("the line stayed full for a minute: the program does not read it");
    pollfd p{master_, POLLOUT, 0};
    poll(&p, 1, 1000);
  }
}

void PtyLine::writePaced(std::string_view data, double bytesPerSecond) {
  auto start = Clock::now();
  for (std::size_t i = 0; i < data.size(); ++i) {
    // Due times count from the start, so delays do not add up: at 240 bytes a second, byte 240 is
    // due after 1 s.
    std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(
                                              std::chrono::duration<double>(i / bytesPerSecond)));
    writeAll(data.substr(i, 1));
  }
}

void PtyLine::startReading() {
  // Call this once per line: assigning over a running thread ends the process.
  reader_ = std::thread([this] {
    char buf[4096];
    while (!stop_) {
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 50) <= 0) continue;
      ssize_t n = ::read(master_, buf, sizeof buf);
      if (n > 0) returned_.append(std::string_view(buf, static_cast<std::size_t>(n)), Clock::now());
    }
  });
}

}  // namespace zlbench
