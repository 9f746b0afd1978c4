// The real binary's built-in modem calling a telnet host on 127.0.0.1:
// Debian's telnetd learns the terminal type and the window size, and a
// hostile host cannot take the call over.

#include <gtest/gtest.h>
#include <poll.h>

#include <stdexcept>

#include "serial/modem/telnet_codec.h"
#include "support/e2e_terminal.h"
#include "support/loopback_server.h"
#include "support/telnetd_host.h"
#include "support/temp_dir.h"

namespace zl::test {
namespace {

// The host waits for a line before it ends: telnetd drops what its program
// wrote last when the program ends before telnetd has read it. telnetd may
// start the program before it has taken in the window size that came with
// the answers to its options, so the program asks until the size is there.
constexpr const char* kAskTheTerminal =
    "/bin/sh -c 'echo TERM=$TERM; until stty size | grep -v ^0; do sleep 0.1; done; read x'";

class TelnetE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TelnetdProcess::installed()) GTEST_SKIP() << "inetutils-telnetd is not installed";
    terminal = std::make_unique<E2eTerminal>(E2eTerminal::Options{dir.path()});
    ASSERT_TRUE(terminal->waitForText("═══ Proceed ...")) << terminal->screenText();
  }
  // Dials the host with the modem's defaults and reads what the far side says.
  void callAndAsk(TelnetdHost& host, const std::string& term = "ansi") {
    terminal->send("ATDT 127.0.0.1:" + std::to_string(host.port()) + "\r");
    ASSERT_TRUE(host.serve());
    EXPECT_TRUE(terminal->waitForText("24 80")) << terminal->screenText();
    EXPECT_NE(terminal->findRow("TERM=" + term), 0) << terminal->screenText();
    terminal->send("\r");
    EXPECT_TRUE(terminal->waitForText("NO CARRIER")) << terminal->screenText();
  }

  TempDir dir;
  std::unique_ptr<E2eTerminal> terminal;
};

// Not port 23: telnet because the host's first bytes are negotiation.
TEST_F(TelnetE2e, HostOnAnyPortLearnsTerminalTypeAndSize) {
  TelnetdHost host(kAskTheTerminal);
  callAndAsk(host);
}

// Under the VT102 emulation (Alt-U twice: ANSI-BBS, then VT102) the host is
// told xterm.
TEST_F(TelnetE2e, HostLearnsXtermUnderVt102) {
  TelnetdHost host(kAskTheTerminal);
  terminal->send("\x1bu");
  ASSERT_TRUE(terminal->waitForText("═══ Emulation: ANSI-BBS ═══")) << terminal->screenText();
  terminal->send("\x1bu");
  ASSERT_TRUE(terminal->waitForText("═══ Emulation: VT102 ═══")) << terminal->screenText();
  callAndAsk(host, "xterm");
}

TEST_F(TelnetE2e, HostOnPort23LearnsTerminalTypeAndSize) {
  std::unique_ptr<TelnetdHost> host;
  try {
    host = std::make_unique<TelnetdHost>(kAskTheTerminal, 23);
  } catch (const std::runtime_error& e) {
    GTEST_SKIP() << e.what();
  }
  callAndAsk(*host);
}

// A hostile host: a storm of option changes, then a subnegotiation that never
// ends. Each change is answered once, and the text after the bound shows.
TEST_F(TelnetE2e, IacStormAndEndlessSubnegotiationLeaveTheCallUsable) {
  LoopbackServer server;
  auto waitFor = [&](const std::function<bool()>& done) {
    return terminal->waitFor([&] {
      PollSet set;
      server.preparePoll(set);
      ::poll(set.fds().data(), set.fds().size(), 0);
      server.afterPoll(set);
      return done();
    });
  };
  terminal->send("ATDT 127.0.0.1:" + std::to_string(server.port()) + "\r");
  ASSERT_TRUE(waitFor([&] { return server.hasClient(); }));
  const std::string willEcho = "\xff\xfb\x01", wontEcho = "\xff\xfc\x01";
  std::string storm = "\xff\xfd\x18";  // DO TTYPE: the call turns to telnet
  for (int i = 0; i < 10000; ++i) storm += willEcho + wontEcho;
  server.send(storm + "\xff\xfa" + std::string(TelnetCodec::kMaxSubnegotiation, 'z') +
              "\r\nstill here\r\n");
  EXPECT_TRUE(waitFor([&] { return terminal->findRow("still here") != 0; }))
      << terminal->screenText();
  std::string answers = TelnetCodec().start() + "\xff\xfb\x18";
  for (int i = 0; i < 10000; ++i) answers += "\xff\xfd\x01\xff\xfe\x01";
  EXPECT_TRUE(waitFor([&] { return server.received().size() >= answers.size(); }));
  EXPECT_EQ(server.received(), answers);
}

}  // namespace
}  // namespace zl::test
