#pragma once
// Looking up host names for the modem's calls without blocking the poll
// loop: a lookup is started at once and answers later, served by the loop
// like a socket.

#include <memory>
#include <optional>
#include <vector>

#include "platform/waiter.h"
#include "serial/modem/host_port.h"
#include "serial/modem/socket_connection.h"

namespace zl {

class Lookup {
 public:
  // Abandons a lookup still running: its answer goes nowhere.
  virtual ~Lookup() = default;
  // Nothing while the lookup runs; then the addresses found for the host
  // name and port, none when the name is not known.
  virtual std::optional<std::vector<SocketAddress>> result() = 0;
  virtual void preparePoll(PollSet& set) = 0;
  virtual void afterPoll(const PollSet& set) = 0;
};

class Resolver {
 public:
  virtual ~Resolver() = default;
  // Starts looking up a host name for a TCP call.
  virtual std::unique_ptr<Lookup> lookUp(const HostPort& hp) = 0;
};

}  // namespace zl
