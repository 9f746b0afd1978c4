// The built-in modem against a real telnet server: Debian's inetutils
// telnetd, run inetd style on 127.0.0.1. Its login program is replaced by
// cat on a raw terminal, so that what the modem sends comes back unchanged
// when telnet is right both ways.

#include <gtest/gtest.h>

#include "serial/modem/modem_doubles.h"
#include "serial/modem/modem_station.h"
#include "serial/modem/socket_connector.h"
#include "support/loopback_server.h"
#include "support/telnetd_host.h"

namespace zl {
namespace {

TEST(Telnetd, EveryByteValueRoundTrips) {
  if (!test::TelnetdProcess::installed()) GTEST_SKIP() << "inetutils-telnetd is not installed";
  test::VirtualClock clock;
  SocketConnector net;
  test::TelnetdHost host("/bin/sh -c 'stty raw -echo; echo READY; exec cat'");
  test::Station modem{clock, net};

  modem.type("AT*T1DT127.0.0.1:" + std::to_string(host.port()) + "\r");
  ASSERT_TRUE(host.serve());
  ASSERT_TRUE(test::pollUntil({modem.port.get()}, [&] { return modem.heard("READY"); }))
      << modem.said;

  std::string all;
  for (int times = 0; times < 4; ++times)
    for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  modem.said.clear();
  modem.type(all);
  ASSERT_TRUE(test::pollUntil({modem.port.get()}, [&] {
    modem.heard("");
    return modem.said.size() >= all.size();
  })) << modem.said.size();
  EXPECT_EQ(modem.said, all);
}

}  // namespace
}  // namespace zl
