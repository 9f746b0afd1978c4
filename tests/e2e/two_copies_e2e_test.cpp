// Two copies of zephlink reach each other through their built-in modems.

#include <gtest/gtest.h>

#include "support/e2e_terminal.h"
#include "support/listening_port.h"
#include "support/temp_dir.h"

namespace zl::test {
namespace {

// Joins two running programs over loopback: A is set to listen and answer, B dials it, and text
// typed on either side must show on the other's screen. A must be listening before B dials, since
// its port number is known only then. Both copies then leave with status 0.
TEST(TwoCopies, OneAnswersTheOtherDialsAndTextCrosses) {
  TempDir dirA, dirB;
  E2eTerminal a({dirA.path()});
  E2eTerminal b({dirB.path()});
  ASSERT_TRUE(a.waitForText("═══ Proceed ...")) << a.screenText();
  ASSERT_TRUE(b.waitForText("═══ Proceed ...")) << b.screenText();
  EXPECT_NE(a.findRow("COM1: is the built-in modem"), 0) << a.screenText();

  // A answers on a free loopback port after one ring.
  a.send("ATE1\r");
  // Port 0 lets the system choose, so the real number has to be looked up afterwards.
  a.send("AT*L127.0.0.1:0\r");
  a.send("ATS0=1\r");
  const std::string port = listeningPort(a);
  ASSERT_FALSE(port.empty()) << a.screenText();

  b.send("ATDT 127.0.0.1:" + port + "\r");
  ASSERT_TRUE(b.waitForText("CONNECT")) << b.screenText();
  ASSERT_TRUE(a.waitForText("CONNECT")) << a.screenText();
  EXPECT_NE(a.findRow("RING"), 0);

  // Sent only after both sides show CONNECT; before that, the modem takes typed text as commands.
  b.send("hello from B");
  EXPECT_TRUE(a.waitForText("hello from B")) << a.screenText();
  a.send("and back from A");
  EXPECT_TRUE(b.waitForText("and back from A")) << b.screenText();

  for (E2eTerminal* t : {&a, &b}) {
    t->send("\x1bx");
    ASSERT_TRUE(t->waitForText("(y/n)?"));
    t->send("y");
    EXPECT_EQ(t->waitExit(), 0);
  }
}

}  // namespace
}  // namespace zl::test
