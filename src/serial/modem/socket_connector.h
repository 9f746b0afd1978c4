#pragma once
// The real network: TCP calls and a listening socket on non-blocking
// sockets. Host names are looked up with getaddrinfo, which blocks while the
// resolver works; numeric addresses and names in /etc/hosts answer at once.

#include "serial/modem/connection.h"

namespace zl {

class SocketConnector final : public Connector {
 public:
  std::unique_ptr<Connection> connect(const HostPort& to) override;
  std::unique_ptr<Listener> listen(const HostPort& at) override;
};

}  // namespace zl
