// The real binary's built-in modem calling Debian's telnetd on 127.0.0.1:
// the host learns the terminal type and the window size.

#include <gtest/gtest.h>

#include <stdexcept>

#include "support/e2e_terminal.h"
#include "support/telnetd_host.h"
#include "support/temp_dir.h"

namespace zl::test {
namespace {

constexpr const char* kAskTheTerminal = "/bin/sh -c 'echo TERM=$TERM; stty size'";

class TelnetE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TelnetdProcess::installed()) GTEST_SKIP() << "inetutils-telnetd is not installed";
    terminal = std::make_unique<E2eTerminal>(E2eTerminal::Options{dir.path()});
    ASSERT_TRUE(terminal->waitForText("═══ Proceed ...")) << terminal->screenText();
  }
  // Dials the host with the modem's defaults and reads what the far side says.
  void callAndAsk(TelnetdHost& host) {
    terminal->send("ATDT 127.0.0.1:" + std::to_string(host.port()) + "\r");
    ASSERT_TRUE(host.serve());
    EXPECT_TRUE(terminal->waitForText("NO CARRIER")) << terminal->screenText();
    EXPECT_NE(terminal->findRow("TERM=ansi"), 0) << terminal->screenText();
    EXPECT_NE(terminal->findRow("24 80"), 0) << terminal->screenText();
  }

  TempDir dir;
  std::unique_ptr<E2eTerminal> terminal;
};

// Not port 23: telnet because the host's first bytes are negotiation.
TEST_F(TelnetE2e, HostOnAnyPortLearnsTerminalTypeAndSize) {
  TelnetdHost host(kAskTheTerminal);
  callAndAsk(host);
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

}  // namespace
}  // namespace zl::test
