/*
 * Runs a one-client TCP endpoint and the poll loop that drives it. Each round of pollUntil has the
 * sources register descriptors in preparePoll, polls once, and lets afterPoll accept, write or
 * read by the results. The indexes saved by preparePoll are what afterPoll looks up, so the two
 * must be called in pairs on the same set. Outgoing bytes gather in pending_ and leave through
 * flush(), also when they were given before a client connected.
 */
#include "support/loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <utility>

namespace zl::test {

LoopbackServer::LoopbackServer(Listen when) {
  listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  // A bound socket that does not listen yet refuses calls to its port.
  if (listen_ < 0 || ::bind(listen_, reinterpret_cast<sockaddr*>(&addr), len) != 0 ||
      ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
    throw std::runtime_error("loopback server: cannot bind");
  // The address was bound with port 0, which lets the system pick a free port; getsockname has
  // written that port back into addr.
  port_ = ntohs(addr.sin_port);
  if (when == Listen::Now) startListening();
}

void LoopbackServer::startListening() {
  if (::listen(listen_, 4) != 0) throw std::runtime_error("loopback server: cannot listen");
  listening_ = true;
}

LoopbackServer::~LoopbackServer() {
  closeClient();
  stopListening();
}

void LoopbackServer::stopListening() {
  if (listen_ >= 0) ::close(listen_);
  listen_ = -1;
  listening_ = false;
}

void LoopbackServer::send(std::string_view bytes) {
  pending_.append(bytes);
  flush();
}

void LoopbackServer::flush() {
  while (client_ >= 0 && !pending_.empty()) {
    // Without MSG_NOSIGNAL, a write to a connection the client has closed would raise SIGPIPE and
    // end the test program.
    ssize_t n = ::send(client_, pending_.data(), pending_.size(), MSG_NOSIGNAL);
    if (n <= 0) break;
    pending_.erase(0, static_cast<std::size_t>(n));
  }
}

void LoopbackServer::closeClient() {
  if (client_ >= 0) ::close(client_);
  client_ = -1;
}

int LoopbackServer::releaseClient() {
  // Leaving -1 behind hands ownership to the caller: neither closeClient() nor the destructor
  // closes the socket afterwards.
  return std::exchange(client_, -1);
}

void LoopbackServer::preparePoll(PollSet& set) {
  // The listening socket is polled only while there is no client, so a second caller is not
  // accepted until the first socket is closed or released.
  listenIndex_ = listening_ && client_ < 0 ? set.add(listen_, POLLIN) : -1;
  // A socket at end of input stays readable, so asking for POLLIN after the client closed would
  // wake every poll at once.
  short events = clientClosed_ ? 0 : POLLIN;
  if (!pending_.empty()) events |= POLLOUT;
  clientIndex_ = client_ >= 0 && events ? set.add(client_, events) : -1;
}

void LoopbackServer::afterPoll(const PollSet& set) {
  if (set.revents(listenIndex_) & POLLIN) {
    client_ = ::accept4(listen_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    clientClosed_ = false;
    flush();
  }
  short revents = set.revents(clientIndex_);
  if (client_ < 0 || revents == 0) return;
  if (revents & POLLOUT) flush();
  if (revents & (POLLIN | POLLHUP | POLLERR)) {
    char buf[4096];
    ssize_t n;
    while ((n = ::read(client_, buf, sizeof buf)) > 0)
      received_.append(buf, static_cast<std::size_t>(n));
    // Zero is the client's end of stream, while EAGAIN only means that everything received so far
    // has been read.
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) clientClosed_ = true;
  }
}

bool pollUntil(std::initializer_list<EventSource*> sources, const std::function<bool()>& done,
               std::chrono::milliseconds cap) {
  using namespace std::chrono;
  auto giveUp = steady_clock::now() + cap;
  int timeout = 0;  // the first round only serves what is ready
  while (!done()) {
    if (steady_clock::now() >= giveUp) return false;
    PollSet set;
    for (EventSource* s : sources) s->preparePoll(set);
    ::poll(set.fds().data(), set.fds().size(), timeout);
    for (EventSource* s : sources) s->afterPoll(set);
    // The remaining time is cut to whole milliseconds, so 0.4 ms would become 0 and make the loop
    // spin; the minimum of 1 prevents that.
    timeout = static_cast<int>(
        std::max<long long>(1, duration_cast<milliseconds>(giveUp - steady_clock::now()).count()));
  }
  return true;
}

}  // namespace zl::test
