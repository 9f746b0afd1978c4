// A call to a number whose phone book entry names an emulation: the call
// is made in it, and the emulation in force before comes back when it ends.

#include <gtest/gtest.h>

#include "session/remote/emulations.h"
#include "support/loopback_server.h"
#include "support/rig.h"

namespace zl::test {
namespace {

class CallEmulation : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.writeFile("zephlink.pbk",
                  "555-1234 = 127.0.0.1:" + std::to_string(server.port()) +
                      " vt102\n555-2000 = 127.0.0.1:" + std::to_string(server.port()) + "\n");
    rig.waiter.addSource(server);
    rig.startClean();
  }
  void TearDown() override { rig.waiter.removeSource(server); }
  Emulation emulation() const { return rig.session.state.terminal.emulation; }
  void call(const std::string& number) {
    rig.typeAndRun("ATDT " + number + "\r");
    ASSERT_TRUE(rig.runUntil([&] { return server.hasClient(); }));
    ASSERT_TRUE(rig.runUntilText("CONNECT")) << rig.screenText();
  }
  void hostHangsUp() {
    server.closeClient();
    ASSERT_TRUE(rig.runUntilText("NO CARRIER")) << rig.screenText();
  }

  LoopbackServer server;
  Rig rig{RigLine::BuiltInModem};
};

TEST_F(CallEmulation, NumberWithItsOwnEmulationSwitchesForTheCall) {
  useEmulation(rig.session, Emulation::AnsiBbs);
  call("555-1234");
  EXPECT_EQ(emulation(), Emulation::Vt102);
  // The host's bash prompt, as VT102 reads it.
  server.send("\x1b[?2004hhost$ ");
  ASSERT_TRUE(rig.runUntilText("host$")) << rig.screenText();
  EXPECT_EQ(rig.findRow("[?2004h"), 0);
  hostHangsUp();
  EXPECT_EQ(emulation(), Emulation::AnsiBbs);
}

TEST_F(CallEmulation, NumberWithoutOneKeepsTheEmulationInForce) {
  useEmulation(rig.session, Emulation::Vt102);
  call("555-2000");
  EXPECT_EQ(emulation(), Emulation::Vt102);
  hostHangsUp();
  EXPECT_EQ(emulation(), Emulation::Vt102);
}

}  // namespace
}  // namespace zl::test
