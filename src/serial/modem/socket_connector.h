#pragma once
// The real network: TCP calls and a listening socket on non-blocking
// sockets. A host name to call is looked up by the resolver, which answers
// through the poll loop; numeric addresses are called at once. The address
// to listen at is looked up on the spot (a name there waits for the system).

#include <memory>

#include "serial/modem/connection.h"
#include "serial/modem/resolver.h"

namespace zl {

class SocketConnector final : public Connector {
 public:
  // Host names are looked up by the system's resolver, off the loop's thread.
  SocketConnector();
  explicit SocketConnector(Resolver& resolver);
  ~SocketConnector() override;

  std::unique_ptr<Connection> connect(const HostPort& to) override;
  std::unique_ptr<Listener> listen(const HostPort& at) override;

 private:
  std::unique_ptr<Resolver> ownResolver_;
  Resolver& resolver_;
};

}  // namespace zl
