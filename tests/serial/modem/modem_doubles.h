#pragma once
// Test doubles for the built-in modem: a clock that moves only when told and
// a network whose calls and callers the test controls.

#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/platform_error.h"
#include "serial/modem/connection.h"
#include "support/virtual_clock.h"

namespace zl::test {

// One end of a fake call, shared by the modem's connection and the test.
struct FakeCall {
  Connection::State state = Connection::State::Connecting;
  bool peerHungUp = false;
  bool released = false;  // the modem let go of the connection (hung up)
  std::string toModem;    // what the remote sends
  std::string sent;       // what the modem sent
  std::size_t unsent = 0;
  std::size_t room = Connection::kQueueLimit;  // what the modem may queue more
  HostPort to;

  void remoteCloses() {
    peerHungUp = true;
    if (toModem.empty()) state = Connection::State::Closed;
  }
};

class FakeConnection final : public Connection {
 public:
  explicit FakeConnection(std::shared_ptr<FakeCall> line) : line_(std::move(line)) {}
  ~FakeConnection() override { line_->released = true; }
  State state() const override { return line_->state; }
  bool peerHungUp() const override { return line_->peerHungUp; }
  std::size_t receive(std::uint8_t* buf, std::size_t max) override {
    std::size_t n = std::min(max, line_->toModem.size());
    line_->toModem.copy(reinterpret_cast<char*>(buf), n);
    line_->toModem.erase(0, n);
    if (line_->toModem.empty() && line_->peerHungUp) line_->state = State::Closed;
    return n;
  }
  void send(std::string_view bytes) override {
    line_->sent.append(bytes);
    line_->room -= std::min(line_->room, bytes.size());
  }
  std::size_t room() const override { return line_->room; }
  std::size_t unsent() const override { return line_->unsent; }
  void preparePoll(PollSet&, bool) override {}
  void afterPoll(const PollSet&) override {}

 private:
  std::shared_ptr<FakeCall> line_;
};

class FakeConnector final : public Connector {
 public:
  // The state the next calls start in.
  Connection::State nextCallState = Connection::State::Connecting;
  std::vector<std::shared_ptr<FakeCall>> calls;
  std::deque<std::shared_ptr<FakeCall>> callers;  // waiting to be accepted
  std::vector<HostPort> listens;
  bool listenFails = false;

  std::unique_ptr<Connection> connect(const HostPort& to) override {
    auto line = std::make_shared<FakeCall>();
    line->state = nextCallState;
    line->to = to;
    calls.push_back(line);
    return std::make_unique<FakeConnection>(line);
  }
  std::unique_ptr<Listener> listen(const HostPort& at) override;

  // A remote calls the modem.
  std::shared_ptr<FakeCall> ring() {
    auto line = std::make_shared<FakeCall>();
    line->state = Connection::State::Open;
    callers.push_back(line);
    return line;
  }
  std::shared_ptr<FakeCall> lastCall() const { return calls.empty() ? nullptr : calls.back(); }
};

class FakeListener final : public Listener {
 public:
  FakeListener(FakeConnector& net, HostPort at) : net_(net), at_(std::move(at)) {}
  std::unique_ptr<Connection> accept() override {
    if (net_.callers.empty()) return nullptr;
    auto line = net_.callers.front();
    net_.callers.pop_front();
    return std::make_unique<FakeConnection>(line);
  }
  HostPort address() const override { return at_; }
  void preparePoll(PollSet&) override {}
  void afterPoll(const PollSet&) override {}

 private:
  FakeConnector& net_;
  HostPort at_;
};

inline std::unique_ptr<Listener> FakeConnector::listen(const HostPort& at) {
  if (listenFails) throw PlatformError(ErrorCode::DeviceIoError, "address in use");
  listens.push_back(at);
  return std::make_unique<FakeListener>(*this, at);
}

}  // namespace zl::test
