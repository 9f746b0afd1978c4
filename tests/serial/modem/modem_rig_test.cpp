// The program on the built-in modem, calling a server on 127.0.0.1.

#include <gtest/gtest.h>
#include <linux/sockios.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "support/loopback_server.h"
#include "support/rig.h"

namespace zl::test {
namespace {

class ModemRig : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.waiter.addSource(server);
    rig.start();
    rig.session.con.clearScreen();
  }
  void TearDown() override { rig.waiter.removeSource(server); }
  void dial() {
    rig.typeAndRun("ATDT 127.0.0.1:" + std::to_string(server.port()) + "\r");
    ASSERT_TRUE(rig.runUntilText("CONNECT 1200")) << rig.screenText();
    ASSERT_TRUE(rig.runUntil([&] { return server.hasClient(); }));
    EXPECT_TRUE(rig.session.serial.carrierPresent());
  }
  void capture() {
    rig.session.capture = rig.files.open("CAP.BIN", OpenMode::Append);
    rig.session.state.captureActive = true;
  }

  LoopbackServer server;
  Rig rig{RigLine::BuiltInModem};
};

TEST_F(ModemRig, EveryByteValuePassesBothWays) {
  dial();
  std::string all;
  for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
  for (char c : all) rig.key(Key(1, c));
  ASSERT_TRUE(rig.runUntil([&] { return server.received().size() >= 256; }))
      << server.received().size();
  // The Esc typed is sent too: no transfer runs.
  EXPECT_EQ(server.received(), all);
  capture();
  rig.session.state.graphicsOff = true;  // no escape interpretation, only capture
  server.send(all);
  ASSERT_TRUE(rig.runUntil([&] { return rig.readFile("CAP.BIN").size() >= 255; }));
  // The loop drops NUL before the capture; every other byte arrives as sent.
  EXPECT_EQ(rig.readFile("CAP.BIN"), all.substr(1));
}

TEST_F(ModemRig, EscapeThenHangUp) {
  dial();
  rig.runFor(1.5);
  rig.typeAndRun("+++");
  rig.runFor(1.5);
  ASSERT_TRUE(rig.runUntilText("OK")) << rig.screenText();
  rig.typeAndRun("ATH\r");
  ASSERT_TRUE(rig.runUntil([&] { return server.clientClosed(); }));
  EXPECT_FALSE(rig.session.serial.carrierPresent());
}

TEST_F(ModemRig, RemoteClosingGivesNoCarrier) {
  dial();
  server.closeClient();
  ASSERT_TRUE(rig.runUntilText("NO CARRIER")) << rig.screenText();
  EXPECT_FALSE(rig.session.serial.carrierPresent());
}

// Numbered text lines: a lost or doubled stretch shows in the capture.
std::string numberedLines(int from, int to) {
  std::string out;
  for (int i = from; i < to; ++i) {
    char line[64];
    std::snprintf(line, sizeof line, "line %06d of the host's long text\r\n", i);
    out += line;
  }
  return out;
}

// The host sends and closes while the end of its text still waits in the
// program's socket: the XOFF and XON the program sends then meet a closed
// socket and draw a reset. What came before the close is all shown and
// captured, and NO CARRIER follows without a key.
TEST_F(ModemRig, AHostThatClosesLosesNothingItSent) {
  dial();
  capture();
  const std::string first = numberedLines(0, 4000);  // about 150 KB, read as it comes
  const std::string last = numberedLines(4000, 5400);
  server.send(first);
  ASSERT_TRUE(rig.runUntil([&] { return rig.readFile("CAP.BIN").size() >= first.size(); }));
  // The program is parked now; the host writes the rest and closes once its
  // kernel has handed every byte over.
  int host = server.releaseClient();
  std::size_t off = 0;
  while (off < last.size()) {
    ssize_t n = ::send(host, last.data() + off, last.size() - off, MSG_NOSIGNAL);
    if (n > 0) off += static_cast<std::size_t>(n);
    pollfd p{host, POLLOUT, 0};
    ASSERT_GE(::poll(&p, 1, 5000), 0);
  }
  for (int unsent = 1; unsent > 0;) {
    ASSERT_EQ(::ioctl(host, SIOCOUTQ, &unsent), 0);
    if (unsent > 0) ::poll(nullptr, 0, 1);
  }
  char sink[4096];
  while (::recv(host, sink, sizeof sink, MSG_DONTWAIT) > 0) {
  }
  ::close(host);
  ASSERT_TRUE(rig.runUntilText("NO CARRIER")) << rig.screenText();
  std::string captured = rig.readFile("CAP.BIN");
  const std::string all = first + last + "\r\nNO CARRIER\r\n";
  EXPECT_EQ(captured.size(), all.size());
  EXPECT_TRUE(captured == all);
  EXPECT_FALSE(rig.session.serial.carrierPresent());
}

// A new user's first call: modem traffic without a carrier first, then a host
// whose colour screen arrives in the same burst as CONNECT. The screen is
// interpreted from its first byte on.
TEST_F(ModemRig, TheFirstScreenAfterConnectIsInterpreted) {
  rig.typeAndRun("ATI\r");
  rig.typeAndRun("AT\r");
  ASSERT_TRUE(rig.runUntilText("OK")) << rig.screenText();
  server.send("\x1b[2J\x1b[1;1H\x1b[0;1;33;44m WELCOME \x1b[0m");
  rig.typeAndRun("ATDT 127.0.0.1:" + std::to_string(server.port()) + "\r");
  ASSERT_TRUE(rig.runUntilText("WELCOME")) << rig.screenText();
  EXPECT_EQ(rig.row(1), " WELCOME") << rig.screenText();
  EXPECT_EQ(rig.findRow("["), 0) << rig.screenText();
  EXPECT_EQ(rig.fg(1, 2), 14);  // bright yellow
  EXPECT_EQ(rig.bg(1, 2), 1);   // on blue
}

TEST_F(ModemRig, PortCloseEndsTheCall) {
  dial();
  rig.pressAndRun(scan::kAltH);  // hangup closes and reopens the port
  ASSERT_TRUE(rig.runUntil([&] { return server.clientClosed(); }));
  EXPECT_NE(rig.findRow("═══ Hangup verified"), 0) << rig.screenText();
}

TEST_F(ModemRig, RefusedPortGivesBusy) {
  int port = server.port();
  server.stopListening();
  rig.typeAndRun("ATDT 127.0.0.1:" + std::to_string(port) + "\r");
  ASSERT_TRUE(rig.runUntilText("BUSY")) << rig.screenText();
}

}  // namespace
}  // namespace zl::test
