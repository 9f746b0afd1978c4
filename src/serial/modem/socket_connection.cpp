/*
 * Carries one call over a non-blocking TCP socket, trying the addresses in turn until one
 * connects. Outgoing bytes pass through a queue that is flushed on sending and again when poll
 * reports the socket writable. Each preparePoll() must be followed by its afterPoll(), which
 * relies on the poll index and input choice noted there.
 */
#include "serial/modem/socket_connection.h"

#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <cerrno>

namespace zl {

namespace {

Connection::State failureFromErrno(int err) {
  switch (err) {
    case ECONNREFUSED:
      return Connection::State::Refused;
    case ETIMEDOUT:
      return Connection::State::TimedOut;
    case ENETDOWN:
      return Connection::State::NoNetwork;
    default:
      return Connection::State::Unreachable;
  }
}

}  // namespace

SocketConnection::SocketConnection(UniqueFd fd) : fd_(std::move(fd)) {
  opened();
}

SocketConnection::SocketConnection(std::vector<SocketAddress> addresses)
    : addresses_(std::move(addresses)) {
  connectNext();
}

// Runs from the constructor and again from afterPoll() when a pending connect fails. next_ moves
// on before each attempt, so no address is tried twice; when the list runs out, the latest failure
// becomes the state.
void SocketConnection::connectNext() {
  while (next_ < addresses_.size()) {
    const SocketAddress& a = addresses_[next_++];
    fd_.reset(::socket(a.storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!fd_) {
      lastFailure_ = State::NoNetwork;
      continue;
    }
    if (::connect(fd_.get(), reinterpret_cast<const sockaddr*>(&a.storage), a.length) == 0) {
      opened();
      return;
    }
    if (errno == EINPROGRESS) {
      state_ = State::Connecting;
      return;
    }
    lastFailure_ = failureFromErrno(errno);
  }
  fail(lastFailure_);
}

void SocketConnection::opened() {
  state_ = State::Open;
  // Turns off Nagle's algorithm, so single keystrokes are not held back to be joined with later
  // ones.
  int one = 1;
  ::setsockopt(fd_.get(), IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

void SocketConnection::fail(State state) {
  state_ = state;
  fd_.reset();
  queue_.clear();
  // The other failures come from connecting, when there was no peer to hang up.
  if (state == State::Closed) hungUp_ = true;
}

std::size_t SocketConnection::receive(std::uint8_t* buf, std::size_t max) {
  if (state_ != State::Open || max == 0) return 0;
  for (;;) {
    ssize_t n = ::read(fd_.get(), buf, max);
    if (n > 0) return static_cast<std::size_t>(n);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return 0;
    // read() reports the end only after the peer's last bytes are taken, so Closed cannot cut off
    // received data.
    fail(State::Closed);  // end of stream or a reset
    return 0;
  }
}

void SocketConnection::send(std::string_view bytes) {
  if ((state_ != State::Open && state_ != State::Connecting) || sendFailed_) return;
  // While connecting, bytes only gather here; afterPoll() flushes them once the call opens.
  queue_.append(bytes);
  if (state_ == State::Open) flush();
}

std::size_t SocketConnection::room() const {
  // A dead call reports full room so that a writer does not wait for space that would never come;
  // send() drops the bytes.
  if (state_ != State::Open && state_ != State::Connecting) return kQueueLimit;
  // send() does not enforce the limit, so the queue may exceed it; the min keeps the unsigned
  // subtraction from wrapping.
  return kQueueLimit - std::min(kQueueLimit, queue_.size());
}

void SocketConnection::flush() {
  auto send = [this](const char* data, std::size_t n) {
    // Without MSG_NOSIGNAL, writing to a connection the peer has closed would raise SIGPIPE, which
    // by default ends the process.
    return ::send(fd_.get(), data, n, MSG_NOSIGNAL);
  };
  if (queue_.writeOut(send) != OutputQueue::Result::Failed) return;
  // A peer that has closed answers with a reset. What it sent before is
  // still in the socket: it is read to the end, which ends the call.
  sendFailed_ = true;
  queue_.clear();
}

std::size_t SocketConnection::unsent() const {
  int inKernel = 0;
  // SIOCOUTQ counts bytes the peer has not acknowledged, so the sum covers both our queue and the
  // kernel's.
  if (state_ != State::Open || sendFailed_ || ::ioctl(fd_.get(), SIOCOUTQ, &inKernel) != 0)
    inKernel = 0;
  return queue_.size() + static_cast<std::size_t>(inKernel);
}

void SocketConnection::preparePoll(PollSet& set, bool wantInput) {
  pollIndex_ = -1;
  watchingInput_ = wantInput;
  short events = 0;
  if (state_ == State::Connecting) {
    events = POLLOUT;
  } else if (state_ == State::Open) {
    // POLLIN would wake the loop again and again while unread data is left waiting. POLLRDHUP also
    // stays raised, so it is no longer asked for once the hangup is known.
    if (wantInput)
      events |= POLLIN;
    else if (!hungUp_)
      events |= POLLRDHUP;
    // An open socket is nearly always writable, so asking with nothing queued would keep poll from
    // sleeping.
    if (!queue_.empty()) events |= POLLOUT;
  }
  if (events != 0) pollIndex_ = set.add(fd_.get(), events);
}

void SocketConnection::afterPoll(const PollSet& set) {
  short revents = set.revents(pollIndex_);
  pollIndex_ = -1;
  if (revents == 0) return;
  if (state_ == State::Connecting) {
    // Writable means only that the connect has finished; SO_ERROR tells whether it succeeded.
    int err = 0;
    socklen_t len = sizeof err;
    ::getsockopt(fd_.get(), SOL_SOCKET, SO_ERROR, &err, &len);
    if (err == 0) {
      opened();
      flush();
    } else {
      lastFailure_ = failureFromErrno(err);
      connectNext();
    }
    return;
  }
  if (state_ != State::Open) return;
  if ((revents & POLLOUT) && !queue_.empty()) flush();
  // When input is watched, receive() finds the end of the stream itself.
  if (!watchingInput_ && (revents & (POLLRDHUP | POLLHUP | POLLERR))) hungUp_ = true;
}

}  // namespace zl
