/*
 * Couples the rig's simulated wire to a real program on a terminal. Bytes the rig writes arrive
 * through the onWrite callback, gather in out_ and go to fd_ as it takes them; run() reads the
 * other direction and hands it to rig_.receive(). Each round of run() also checks whether the peer
 * has exited and then lets the rig's program proceed. lineClosed_ stops all further reading and
 * writing of the terminal, while the rounds themselves go on.
 */
#include "support/lrzsz_peer.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace zl::test {

LrzszPeer::LrzszPeer(Rig& rig, const std::vector<std::string>& args, const std::string& dir,
                     std::optional<std::vector<std::string>> linesim)
    : rig_(rig) {
  std::string peerPath;
  if (linesim) {
    linesim_.emplace(*linesim);
    fd_ = openPeer(linesim_->pathA());
    peerPath = linesim_->pathB();
  } else {
    pty_.emplace();
    fd_ = pty_->master();
    peerPath = pty_->slavePath();
  }
  peer_.emplace(args, ChildStdio{.terminal = peerPath,
                                 .stderrFile = dir + "/lrzsz.log",
                                 .workingDirectory = dir});
  // The callback holds this object's address, so the destructor clears it before anything else
  // goes.
  rig_.wire.onWrite = [this](const std::string& bytes) {
    out_ += bytes;
    flushOut();
  };
}

LrzszPeer::~LrzszPeer() {
  rig_.wire.onWrite = nullptr;
  peer_.reset();
  // Only the simulator's descriptor was opened here; a pseudo-terminal's master belongs to pty_,
  // which closes it itself.
  if (linesim_) ::close(fd_);
}

void LrzszPeer::stop() {
  // A peer that has already exited keeps its own status and gets no signal.
  reap();
  if (status_) return;
  peer_->signal(SIGTERM);
  status_ = peer_->waitExit(std::chrono::seconds(10));
}

void LrzszPeer::flushOut() {
  while (!out_.empty() && !lineClosed_) {
    ssize_t n = write(fd_, out_.data(), out_.size());
    if (n > 0) {
      out_.erase(0, static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      // Full (EAGAIN): the rest goes later. Gone (EIO): nobody reads it.
      if (n < 0 && errno != EAGAIN) lineClosed_ = true;
      return;
    }
  }
}

void LrzszPeer::reap() {
  if (!status_) status_ = peer_->waitExit(std::chrono::milliseconds(0));
}

bool LrzszPeer::run(const std::function<bool()>& done, std::chrono::seconds cap, bool waitForPeer) {
  constexpr int kQuietMs = 10;
  const auto giveUp = std::chrono::steady_clock::now() + cap;
  for (;;) {
    flushOut();
    // The line: a quiet step is 10 ms without a byte.
    pollfd line{fd_, static_cast<short>(POLLIN | (out_.empty() ? 0 : POLLOUT)), 0};
    // With the line closed, poll is given no descriptors and serves as a plain 10 ms sleep, which
    // keeps the loop from spinning.
    poll(&line, lineClosed_ ? 0 : 1, kQuietMs);
    bool got = false;
    if (!lineClosed_ && (line.revents & POLLIN)) {
      std::array<char, 65536> buf;
      ssize_t r = read(fd_, buf.data(), buf.size());
      if (r > 0) {
        rig_.receive(std::string_view(buf.data(), static_cast<std::size_t>(r)));
        got = true;
      } else if (r == 0 || (errno != EAGAIN && errno != EINTR)) {
        lineClosed_ = true;
      }
    } else if (!lineClosed_ && (line.revents & (POLLHUP | POLLERR))) {
      lineClosed_ = true;
    }
    reap();
    // Once the peer has exited, each quiet round adds 10 virtual seconds, so a 60-second timeout
    // in the program passes in about six rounds.
    if (got)
      rig_.run();
    else
      rig_.runFor(status_ ? 10.0 : 1 / kTicksPerSecond);
    if ((status_ || !waitForPeer) && done()) return true;
    if (std::chrono::steady_clock::now() > giveUp) return false;
  }
}

}  // namespace zl::test
