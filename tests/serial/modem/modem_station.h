#pragma once
// A built-in modem with its port open, for tests over real sockets.

#include <string>
#include <string_view>

#include "serial/modem/modem_device.h"

namespace zl::test {

// One modem on a port, with what it has said so far.
struct Station {
  Station(const Clock& clock, Connector& net) : modem(clock, net, "") {
    OpenSpec spec;
    spec.port = "COM1:";
    spec.line.baud = 2400;
    port = openBuiltInModem(modem, spec);
  }
  void type(std::string_view s) {
    port->write(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
  }
  // Reads what is waiting; true once `text` has been said.
  bool heard(std::string_view text) {
    std::uint8_t buf[4096];
    while (std::size_t n = port->readSome(buf, sizeof buf).count)
      said.append(reinterpret_cast<char*>(buf), n);
    return said.find(text) != std::string::npos;
  }
  BuiltInModem modem;
  std::unique_ptr<LineDevice> port;
  std::string said;
};

}  // namespace zl::test
