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
  for (char c : all) rig.key(c);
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

// The host's side of the call, once the loopback server has handed it over.
class Host {
 public:
  explicit Host(int fd) : fd_(fd) {}
  ~Host() {
    if (fd_ >= 0) ::close(fd_);
  }
  // Writes all of `bytes` as the socket takes them, letting the program run
  // (and read) meanwhile when `rig` is given.
  void send(std::string_view bytes, Rig* rig) {
    while (!bytes.empty()) {
      ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n > 0) bytes.remove_prefix(static_cast<std::size_t>(n));
      if (n > 0 || !rig) continue;
      ASSERT_TRUE(rig->runUntil([&] { return writable(); })) << rig->screenText();
    }
  }
  // Waits until the kernel has handed every byte sent over to the program's
  // socket.
  void awaitDelivered() {
    for (int unsent = 1; unsent > 0;) {
      ASSERT_EQ(::ioctl(fd_, SIOCOUTQ, &unsent), 0);
      if (unsent > 0) ::poll(nullptr, 0, 1);
    }
  }
  // Closes; `abort` resets the connection at once instead of ending it.
  void close(bool abort = false) {
    linger l{1, 0};
    if (abort) ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &l, sizeof l);
    ::close(fd_);
    fd_ = -1;
  }

 private:
  bool writable() const {
    pollfd p{fd_, POLLOUT, 0};
    return ::poll(&p, 1, 0) == 1;
  }
  int fd_;
};

// A host sends a long text and closes as soon as its last write returns,
// while its kernel still holds much of the text. Everything it sent is
// shown and captured, and NO CARRIER follows without a key: the program
// sends the host nothing meanwhile (no XOFF), which a closed host would
// answer with a reset that throws away what it had not sent yet.
TEST_F(ModemRig, AHostThatSendsAndClosesLosesNothing) {
  dial();
  capture();
  const std::string text = numberedLines(0, 5400);  // about 200 KB
  Host host(server.releaseClient());
  ASSERT_NO_FATAL_FAILURE(host.send(text, &rig));
  host.close();
  ASSERT_TRUE(rig.runUntilText("NO CARRIER")) << rig.screenText();
  const std::string all = text + "\r\nNO CARRIER\r\n";
  std::string captured = rig.readFile("CAP.BIN");
  EXPECT_EQ(captured.size(), all.size());
  EXPECT_TRUE(captured == all);
  EXPECT_FALSE(rig.session.serial.carrierPresent());
}

// A key typed after the host has reset the call: its write fails, and what
// the host sent before still waits in the program's socket. It is all
// shown and captured, and NO CARRIER follows.
TEST_F(ModemRig, AWriteThatFailsKeepsWhatCameBefore) {
  dial();
  capture();
  const std::string text = numberedLines(0, 1400);  // about 50 KB, waiting unread
  Host host(server.releaseClient());
  ASSERT_NO_FATAL_FAILURE(host.send(text, nullptr));
  ASSERT_NO_FATAL_FAILURE(host.awaitDelivered());
  host.close(true);
  rig.type("x");
  ASSERT_TRUE(rig.runUntilText("NO CARRIER")) << rig.screenText();
  const std::string all = text + "\r\nNO CARRIER\r\n";
  std::string captured = rig.readFile("CAP.BIN");
  EXPECT_EQ(captured.size(), all.size());
  EXPECT_TRUE(captured == all);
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
