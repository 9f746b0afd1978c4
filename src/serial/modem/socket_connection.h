#pragma once
// A TCP connection over a non-blocking socket, served by the poll loop.

#include <sys/socket.h>

#include <string>
#include <vector>

#include "platform/output_queue.h"
#include "serial/modem/connection.h"
#include "serial/modem/unique_fd.h"

namespace zl {

struct SocketAddress {
  sockaddr_storage storage{};
  socklen_t length = 0;
};

class SocketConnection final : public Connection {
 public:
  // An accepted connection.
  explicit SocketConnection(UniqueFd fd);
  // Calls each address in turn until one answers.
  explicit SocketConnection(std::vector<SocketAddress> addresses);
  // A call that failed before it began (the name is not known).
  explicit SocketConnection(State failure) : state_(failure) {}

  State state() const override { return state_; }
  bool peerHungUp() const override { return hungUp_; }
  std::size_t receive(std::uint8_t* buf, std::size_t max) override;
  void send(std::string_view bytes) override;
  std::size_t room() const override;
  std::size_t unsent() const override;
  void preparePoll(PollSet& set, bool wantInput) override;
  void afterPoll(const PollSet& set) override;

 private:
  void connectNext();
  void opened();
  void fail(State state);
  void flush();

  std::vector<SocketAddress> addresses_;
  std::size_t next_ = 0;
  UniqueFd fd_;
  State state_ = State::Connecting;
  State lastFailure_ = State::Unreachable;
  bool hungUp_ = false;
  bool sendFailed_ = false;  // the peer takes nothing more; reading goes on
  bool watchingInput_ = false;
  int pollIndex_ = -1;
  OutputQueue queue_;
};

}  // namespace zl
