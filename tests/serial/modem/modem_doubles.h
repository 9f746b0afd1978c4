#pragma once
// Test doubles for the built-in modem: a clock that moves only when told, a
// network whose calls and callers the test controls, and a name resolver.

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/platform_error.h"
#include "serial/modem/connection.h"
#include "serial/modem/resolver.h"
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

// The address of `ipv4` (numeric) and `port`.
inline SocketAddress socketAddress(const char* ipv4, int port) {
  SocketAddress a;
  auto& in = reinterpret_cast<sockaddr_in&>(a.storage);
  in.sin_family = AF_INET;
  in.sin_port = htons(static_cast<std::uint16_t>(port));
  ::inet_pton(AF_INET, ipv4, &in.sin_addr);
  a.length = sizeof in;
  return a;
}

// A resolver on virtual time: a lookup answers `delay` after it began, with
// the address `hosts` gives the name (none for a name it does not know).
class FakeResolver final : public Resolver {
 public:
  struct Asked {
    HostPort hp;
    bool abandoned = false;  // let go of before it answered
  };

  explicit FakeResolver(const Clock& clock) : clock_(clock) {}
  Duration delay = std::chrono::seconds(5);
  std::map<std::string, std::string> hosts;  // name -> numeric IPv4 address
  std::vector<std::shared_ptr<Asked>> asked;

  std::unique_ptr<Lookup> lookUp(const HostPort& hp) override {
    asked.push_back(std::make_shared<Asked>(Asked{hp}));
    return std::make_unique<FakeLookup>(*this, asked.back(), clock_.monotonic() + delay);
  }

 private:
  class FakeLookup final : public Lookup {
   public:
    FakeLookup(FakeResolver& resolver, std::shared_ptr<Asked> asked, Duration due)
        : resolver_(resolver), asked_(std::move(asked)), due_(due) {}
    ~FakeLookup() override { asked_->abandoned = !answered(); }
    std::optional<std::vector<SocketAddress>> result() override {
      if (!answered()) return std::nullopt;
      auto host = resolver_.hosts.find(asked_->hp.host);
      if (host == resolver_.hosts.end()) return std::vector<SocketAddress>{};
      return std::vector<SocketAddress>{socketAddress(host->second.c_str(), asked_->hp.port)};
    }
    void preparePoll(PollSet& set) override { set.wakeAt(due_); }
    void afterPoll(const PollSet&) override {}

   private:
    bool answered() const { return resolver_.clock_.monotonic() >= due_; }
    FakeResolver& resolver_;
    std::shared_ptr<Asked> asked_;
    Duration due_;
  };

  const Clock& clock_;
};

}  // namespace zl::test
