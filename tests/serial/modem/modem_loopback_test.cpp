// The built-in modem over real TCP on 127.0.0.1; the modem's timers run on
// virtual time.

#include <gtest/gtest.h>

#include "serial/modem/modem_doubles.h"
#include "serial/modem/modem_station.h"
#include "serial/modem/socket_connector.h"
#include "serial/modem/telnet_codec.h"
#include "support/loopback_server.h"

namespace zl {
namespace {

using namespace std::chrono_literals;
using test::pollUntil;

// Gives 256 * times bytes, so everyByte(64) is 16384. NUL, CR, '+' and 0xff are all among them,
// the values a modem or Telnet layer might treat specially.
std::string everyByte(int times = 1) {
  std::string s;
  for (int t = 0; t < times; ++t)
    for (int i = 0; i < 256; ++i) s += static_cast<char>(i);
  return s;
}

// Builds the expected Telnet wire form: everyByte(4) holds four 0xff bytes, so its 1024 bytes
// become 1028.
std::string doubledIac(std::string s) {
  std::string out;
  for (char c : s) {
    out += c;
    if (c == '\xff') out += c;
  }
  return out;
}

class ModemLoopbackTest : public ::testing::Test {
 protected:
  // Searches all that was said since local.said was last cleared, so text that came in an earlier
  // round still counts.
  bool await(std::string_view text) {
    return pollUntil({local.port.get(), &server}, [&] { return local.heard(text); });
  }
  bool awaitServer(const std::function<bool()>& done) {
    return pollUntil({local.port.get(), &server}, [&] {
      // Empty text is always found; the call is made to drain the port into local.said while the
      // server is being waited for.
      local.heard("");
      return done();
    });
  }
  void dial(std::string_view prefix = "ATDT") {
    local.type(std::string(prefix) + "127.0.0.1:" + std::to_string(server.port()) + "\r");
    ASSERT_TRUE(await("CONNECT 2400\r\n")) << local.said;
    // The kernel can complete the connection before the server has accepted it, so CONNECT alone
    // does not mean there is a client to send to.
    ASSERT_TRUE(awaitServer([&] { return server.hasClient(); }));
    // Drops the dial's own output, so that tests can compare local.said with the call's data
    // exactly.
    local.said.clear();
  }

  test::VirtualClock clock;
  SocketConnector net;
  test::LoopbackServer server;
  // Declared last because it uses clock and net, and so destroyed before them.
  test::Station local{clock, net};
};

TEST_F(ModemLoopbackTest, RawCallCarriesEveryByteBothWays) {
  dial();
  const std::string all = everyByte(64);  // 16 KiB
  local.type(all);
  EXPECT_TRUE(awaitServer([&] { return server.received().size() >= all.size(); }));
  EXPECT_EQ(server.received(), all);
  server.send(all);
  EXPECT_TRUE(awaitServer([&] { return local.said.size() >= all.size(); }));
  EXPECT_EQ(local.said, all);
}

TEST_F(ModemLoopbackTest, TelnetCallNegotiatesAndDoublesIac) {
  using T = TelnetCodec;
  auto cmd = [](std::uint8_t c, std::uint8_t o) { return std::string{'\xff', char(c), char(o)}; };
  local.type("AT*T1\r");
  dial();
  // The opening offers are three commands of three bytes each.
  ASSERT_TRUE(awaitServer([&] { return server.received().size() >= 9; }));
  EXPECT_EQ(server.received(), cmd(T::kWill, 0) + cmd(T::kDo, 0) + cmd(T::kDo, 3));
  server.clearReceived();

  const std::string all = everyByte(4);
  // The first three commands confirm our offers and get no reply. WILL 1, DO 24 and the terminal
  // type request each get one, 16 bytes in all, and none of this may show in local.said.
  server.send(cmd(T::kDo, 0) + cmd(T::kWill, 0) + cmd(T::kWill, 3) + cmd(T::kWill, 1) +
              cmd(T::kDo, 24) + "\xff\xfa\x18\x01\xff\xf0" + doubledIac(all));
  const std::string replies =
      cmd(T::kDo, 1) + cmd(T::kWill, 24) + "\xff\xfa\x18" + std::string(1, '\0') + "ANSI\xff\xf0";
  ASSERT_TRUE(awaitServer([&] {
    return local.said.size() >= all.size() && server.received().size() >= replies.size();
  }));
  EXPECT_EQ(local.said, all);
  EXPECT_EQ(server.received(), replies);

  server.clearReceived();
  local.type(all);
  const std::string wire = doubledIac(all);
  EXPECT_TRUE(awaitServer([&] { return server.received().size() >= wire.size(); }));
  EXPECT_EQ(server.received(), wire);
}

TEST_F(ModemLoopbackTest, EscapeThenHangUp) {
  dial();
  // The escape needs silence on both sides of the pluses, and virtual time supplies it without a
  // real wait.
  clock.advance(1s);
  local.type("+++");
  clock.advance(1s);
  ASSERT_TRUE(await("\r\nOK\r\n"));
  EXPECT_TRUE(local.port->modemLines().dcd);
  EXPECT_FALSE(server.clientClosed());
  local.type("ATH\r");
  EXPECT_TRUE(awaitServer([&] { return server.clientClosed(); }));
  // The pluses went to the remote as data; ATH, typed in command mode, did not.
  EXPECT_EQ(server.received(), "+++");
  EXPECT_FALSE(local.port->modemLines().dcd);
}

TEST_F(ModemLoopbackTest, RemoteCloseGivesNoCarrier) {
  dial();
  server.send("bye");
  server.closeClient();
  EXPECT_TRUE(await("bye\r\nNO CARRIER\r\n")) << local.said;
  EXPECT_FALSE(local.port->modemLines().dcd);
}

TEST_F(ModemLoopbackTest, PortCloseHangsUp) {
  dial();
  local.port.reset();
  EXPECT_TRUE(pollUntil({&server}, [&] { return server.clientClosed(); }));
}

TEST_F(ModemLoopbackTest, RefusedPortIsBusy) {
  int port = 0;
  {
    test::LoopbackServer gone;
    // The server is destroyed at the end of this block, which leaves a port number nobody listens
    // on.
    port = gone.port();
  }
  local.type("ATDT127.0.0.1:" + std::to_string(port) + "\r");
  EXPECT_TRUE(await("\r\nBUSY\r\n")) << local.said;
}

TEST_F(ModemLoopbackTest, TwoModemsCallEachOther) {
  test::Station host{clock, net};
  // Port 0 lets the system pick a free port, which listeningAt() then reports; S0=1 makes the
  // modem answer by itself.
  host.type("AT*L127.0.0.1:0 S0=1\r");
  ASSERT_TRUE(host.heard("OK"));
  auto at = host.modem.listeningAt();
  ASSERT_TRUE(at);
  local.type("ATDT 127.0.0.1:" + std::to_string(at->port) + "\r");
  auto both = [&](std::string_view a, std::string_view b) {
    return pollUntil({local.port.get(), host.port.get()},
                     [&] { return local.heard(a) && host.heard(b); });
  };
  ASSERT_TRUE(both("CONNECT 2400", "RING\r\n\r\nCONNECT 2400")) << local.said << host.said;
  local.said.clear();
  host.said.clear();
  local.type("hello host");
  host.type("hello caller");
  EXPECT_TRUE(both("hello caller", "hello host"));

  local.port.reset();  // the caller hangs up
  EXPECT_TRUE(pollUntil({host.port.get()}, [&] { return host.heard("NO CARRIER"); }));
}

}  // namespace
}  // namespace zl
