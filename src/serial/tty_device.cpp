/*
 * Drives a tty through one non-blocking descriptor, locked, opened and configured in the
 * constructor. Output goes through a queue: write() fills it and flushes at once, and afterPoll()
 * flushes again as the device reports room. Input is read straight into the caller's buffer by
 * readSome(), but only while mayHaveInput_ is set, which a poll that saw input does. A failure
 * found where it cannot be thrown waits in failure_ for the next readSome() or write().
 */
#include "serial/tty_device.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "serial/tty_settings.h"
#include "serial/tty_speed.h"

namespace zl {

namespace {

// The kernel's "no such ioctl" that some drivers let through.
constexpr int kNoIoctlCommand = 515;  // ENOIOCTLCMD

// A driver without modem control lines refuses their requests this way.
bool noModemControl(int err) {
  return err == ENOTTY || err == EINVAL || err == kNoIoctlCommand || err == EOPNOTSUPP;
}

[[noreturn]] void unavailable(const std::string& path, const std::string& why) {
  throw PlatformError(ErrorCode::DeviceUnavailable, path + ": " + why);
}

std::string resolvedPath(const std::string& path) {
  char real[PATH_MAX];
  if (!realpath(path.c_str(), real)) unavailable(path, std::strerror(errno));
  return real;
}

int openExclusive(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) unavailable(path, std::strerror(errno));
  // Only EWOULDBLOCK, a lock held elsewhere, refuses the device; after any other flock failure the
  // line opens without that lock.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
    ::close(fd);
    if (pid_t owner = flockOwner(path))
      throw PlatformError(ErrorCode::DeviceUnavailable, lockedText(path, owner));
    unavailable(path, "in use");
  }
  return fd;
}

}  // namespace

TtyDevice::Descriptor::~Descriptor() {
  ::close(fd);
}

TtyDevice::SettingsRestore::SettingsRestore(const Descriptor& d) : fd(d.fd) {
  if (tcgetattr(fd, &saved) != 0) throw PlatformError(ErrorCode::DeviceUnavailable, "not a tty");
}

TtyDevice::SettingsRestore::~SettingsRestore() {
  tcsetattr(fd, TCSANOW, &saved);
}

// Members are built in the order the class declares them: lock, descriptor, saved settings. A
// throw undoes the steps before it, and destruction runs backwards, so the settings go back while
// the descriptor is still open.
TtyDevice::TtyDevice(const OpenSpec& spec, const std::string& lockDirectory)
    : path_(resolvedPath(portDevice(spec.port))),
      parityCheck_(spec.parityCheck),
      lock_(portDevice(spec.port), path_, lockDirectory),
      device_(openExclusive(path_)),
      restore_(device_) {
  configure(spec.line);
  setDtr(true);
  setRts(!spec.rtsOff);
  lines_ = modemLines();
}

TtyDevice::~TtyDevice() {
  int lines = TIOCM_DTR | TIOCM_RTS;
  ioctl(device_.fd, TIOCMBIC, &lines);
  ioctl(device_.fd, TIOCCBRK, 0);
}

// Call it before anything can change errno. Nothing sets gone_ back: a device that returns needs a
// new TtyDevice.
void TtyDevice::fail(ErrorCode code, const std::string& what) {
  if (errno == EIO || errno == ENXIO || errno == ENODEV) gone_ = true;
  throw PlatformError(code, path_ + ": " + what + ": " + std::strerror(errno));
}

void TtyDevice::configure(const LineConfig& config) {
  termios t{};
  if (tcgetattr(device_.fd, &t) != 0) fail(ErrorCode::DeviceIoError, "reading settings");
  applyLineSettings(t, config, parityCheck_);
  // Without a standard rate the settings go in at their old speed, and setExactSpeed must then
  // succeed; with one, its refusal is passed over.
  std::optional<speed_t> standard = standardRate(config.baud);
  if (standard) cfsetspeed(&t, *standard);
  if (tcsetattr(device_.fd, TCSANOW, &t) != 0) fail(ErrorCode::BadFileName, "line settings");
  // termios2 sets any rate (450); drivers refusing it still take the standard ones.
  if (!setExactSpeed(device_.fd, config.baud) && !standard)
    fail(ErrorCode::BadFileName, "baud " + std::to_string(config.baud));
}

void TtyDevice::reportFailure() {
  if (!failure_) return;
  PlatformError failure = *failure_;
  failure_.reset();
  throw failure;
}

LineRead TtyDevice::readSome(std::uint8_t* buf, std::size_t max) {
  reportFailure();
  if (max == 0 || !mayHaveInput_) return {0, lines_.dcd};
  ssize_t n = ::read(device_.fd, buf, max);
  if (n > 0) {
    // A read of 100 bytes into room for 4096 clears the flag, and later calls return 0 without a
    // system call until afterPoll() sets it. A read that fills the room leaves it set, as more may
    // wait.
    if (static_cast<std::size_t>(n) < max) mayHaveInput_ = false;
    // Bytes read are never lost to a failing line query: that failure waits
    // for the next call.
    try {
      lines_ = modemLines();
    } catch (const PlatformError& e) {
      failure_ = e;
    }
    return {static_cast<std::size_t>(n), lines_.dcd};
  }
  // Raw and non-blocking, an empty line reads EAGAIN: end of file is a hang-up.
  if (n == 0) {
    gone_ = true;
    throw PlatformError(ErrorCode::DeviceIoError, path_ + ": line hung up");
  }
  // An interrupted read says nothing about the input, so mayHaveInput_ stays set and the next call
  // tries again.
  if (errno == EINTR) return {0, lines_.dcd};
  if (errno == EAGAIN || errno == EWOULDBLOCK) {
    mayHaveInput_ = false;
    return {0, lines_.dcd};
  }
  fail(ErrorCode::DeviceIoError, "read");
}

std::size_t TtyDevice::write(const std::uint8_t* data, std::size_t n) {
  reportFailure();
  // With 4000 bytes queued and n = 200, 96 are taken and the caller keeps 104. The inner min stops
  // the unsigned subtraction from wrapping.
  std::size_t take = std::min(n, kQueueLimit - std::min(kQueueLimit, queue_.size()));
  queue_.append(std::string_view(reinterpret_cast<const char*>(data), take));
  flush();
  return take;
}

void TtyDevice::flush() {
  auto write = [this](const char* data, std::size_t n) { return ::write(device_.fd, data, n); };
  if (queue_.writeOut(write) != OutputQueue::Result::Failed) return;
  queue_.clear();
  fail(ErrorCode::DeviceIoError, "write");
}

ModemLines TtyDevice::modemLines() {
  if (noModemControl_) return ModemLines{};
  int bits = 0;
  if (ioctl(device_.fd, TIOCMGET, &bits) != 0) {
    if (!noModemControl(errno)) fail(ErrorCode::DeviceIoError, "modem lines");
    noModemControl_ = true;
    return ModemLines{};
  }
  return ModemLines{(bits & TIOCM_CTS) != 0, (bits & TIOCM_DSR) != 0, (bits & TIOCM_CD) != 0,
                    (bits & TIOCM_RI) != 0};
}

void TtyDevice::setModemLine(int bit, bool on) {
  if (ioctl(device_.fd, on ? TIOCMBIS : TIOCMBIC, &bit) != 0 && !noModemControl(errno))
    fail(ErrorCode::DeviceIoError, "modem control");
}

void TtyDevice::setDtr(bool on) {
  setModemLine(TIOCM_DTR, on);
}
void TtyDevice::setRts(bool on) {
  setModemLine(TIOCM_RTS, on);
}

void TtyDevice::setBreak(bool on) {
  if (ioctl(device_.fd, on ? TIOCSBRK : TIOCCBRK, 0) != 0 && !noModemControl(errno))
    fail(ErrorCode::DeviceIoError, "break");
}

// Checks this queue, then the kernel's, then the UART. Where the driver answers neither ioctl, an
// empty queue_ counts as idle.
bool TtyDevice::transmitterIdle() {
  if (!queue_.empty()) return false;
  int queued = 0;
  if (ioctl(device_.fd, TIOCOUTQ, &queued) == 0 && queued > 0) return false;
  // The UART's own shift register, where the driver tells.
  unsigned lsr = 0;
  if (ioctl(device_.fd, TIOCSERGETLSR, &lsr) == 0) return (lsr & TIOCSER_TEMT) != 0;
  return true;
}

void TtyDevice::preparePoll(PollSet& set) {
  // A failed descriptor could end every poll at once, so it is left out; readyInput() reports
  // input instead, which leads the caller to the read that throws.
  if (failure_) {
    pollIndex_ = -1;
    return;
  }
  // POLLOUT is asked for only while bytes are queued, or a writable line would end each wait
  // immediately.
  pollIndex_ = set.add(device_.fd, queue_.empty() ? POLLIN : POLLIN | POLLOUT);
}

void TtyDevice::afterPoll(const PollSet& set) {
  short revents = set.revents(pollIndex_);
  pollIndex_ = -1;
  // A hang-up or an error is found by the next read.
  if (revents & (POLLIN | POLLERR | POLLHUP)) mayHaveInput_ = true;
  if (queue_.empty() || !(revents & (POLLOUT | POLLERR | POLLHUP))) return;
  try {
    flush();
  } catch (const PlatformError& e) {
    // For a hang-up, fail() has already set gone_, so gone() can be true before the failure is
    // thrown.
    failure_ = e;
  }
}

unsigned TtyDevice::readyInput() const {
  unsigned ready = queue_.size() < kQueueLimit ? unsigned{kLineRoom} : 0u;
  // Input as the next read would find it: no system call here either.
  if (failure_ || mayHaveInput_) ready |= kLineInput;
  return ready;
}

}  // namespace zl
