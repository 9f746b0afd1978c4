#pragma once
// The network under the built-in modem: outgoing TCP calls that connect
// without blocking, and a listening socket for answering. Everything is
// served from the program's one poll loop; tests put a double on virtual
// time in its place.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/waiter.h"
#include "serial/modem/host_port.h"

namespace zl {

class Connection {
 public:
  enum class State {
    Connecting,
    Open,
    Refused,      // nobody listens at the port
    Unreachable,  // no route, or the name is not known
    TimedOut,     // the network gave up on the connect
    NoNetwork,    // no socket could be made
    Closed,       // the peer closed and everything it sent has been read, or an error
  };
  // Bytes queued for sending at most before room() says 0.
  static constexpr std::size_t kQueueLimit = 64 * 1024;

  virtual ~Connection() = default;
  virtual State state() const = 0;
  // The peer has closed its side; bytes it sent before may still be waiting.
  virtual bool peerHungUp() const = 0;
  // Takes up to `max` received bytes; 0 when none are waiting.
  virtual std::size_t receive(std::uint8_t* buf, std::size_t max) = 0;
  // Sends the bytes, queueing what the socket does not take at once; never
  // waits. Once the peer can take nothing more (it has gone), they are
  // dropped, and what it sent before stays to be received.
  virtual void send(std::string_view bytes) = 0;
  // How many more bytes the program's data may queue (the modem's own
  // replies are always taken).
  virtual std::size_t room() const = 0;
  // Bytes sent that the network has not delivered yet.
  virtual std::size_t unsent() const = 0;
  // With `wantInput` false, only the peer's hangup is watched for.
  virtual void preparePoll(PollSet& set, bool wantInput) = 0;
  virtual void afterPoll(const PollSet& set) = 0;
};

class Listener {
 public:
  virtual ~Listener() = default;
  // The next waiting caller, or null.
  virtual std::unique_ptr<Connection> accept() = 0;
  // Where it listens (the actual port when 0 was asked for).
  virtual HostPort address() const = 0;
  virtual void preparePoll(PollSet& set) = 0;
  virtual void afterPoll(const PollSet& set) = 0;
};

class Connector {
 public:
  virtual ~Connector() = default;
  // Starts a call; the result shows in the connection's state.
  virtual std::unique_ptr<Connection> connect(const HostPort& to) = 0;
  // Throws PlatformError when the address cannot be listened on.
  virtual std::unique_ptr<Listener> listen(const HostPort& at) = 0;
};

}  // namespace zl
