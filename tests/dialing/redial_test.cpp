// Alt-Q on the rig, against a scripted Hayes modem on virtual time: passes
// ended by the delay, by BUSY and NO CARRIER, by the connect text; the keys
// of a pass; the connected screen.

#include <gtest/gtest.h>

#include <memory>

#include "dialing/directory_fixture.h"
#include "dialing/scripted_line.h"
#include "session/core/settings_file.h"
#include "support/rig.h"

namespace zl::test {
namespace {

const std::string kDial = "ATDT5551212\r";

class Redial : public ::testing::Test {
 protected:
  // The modem answers the dial by hand first, then the redial's passes.
  void start(const std::string& script, const char* delay = "30") {
    SessionSettings settings;
    settings.value(kRedialDelay) = delay;
    rig.writeFile("ra-comm.def", formatSettingsFile(settings));
    rig.writeFile("ra-comm.dir", directoryBytes({{1, boardEntry("Night Owl BBS", "5551212")}}));
    rig.startClean();
    line = std::make_unique<ScriptedLine>(rig, script);
  }
  void dialByHand() {
    rig.pressAndRun(scan::kAltD);
    rig.typeAndRun("m");
    rig.typeAndRun("5551212\r");
  }
  // Alt-Q and `keys`; forgets what was written and reopened before.
  void redial(const std::string& keys = "") {
    line->writes.clear();
    line->reopens.clear();
    rig.press(scan::kAltQ);
    rig.typeAndRun(keys);
  }
  // The times of the writes of `bytes`.
  std::vector<double> writesOf(const std::string& bytes) {
    std::vector<double> at;
    for (const auto& w : line->writes)
      if (w.bytes == bytes) at.push_back(w.at);
    return at;
  }
  Rig rig;
  std::unique_ptr<ScriptedLine> line;
};

TEST_F(Redial, ASilentModemIsToldAAfterTheDelayAndThePortReopened) {
  start("BUSY, SILENCE", "10");
  dialByHand();
  redial();  // runs many passes
  const std::vector<double> dials = writesOf(kDial);
  const std::vector<double> aborts = writesOf("A\r");
  ASSERT_GE(aborts.size(), 2u);
  ASSERT_GE(dials.size(), 3u);
  for (std::size_t pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    EXPECT_GT(aborts[pass] - dials[pass], 9.5);
    EXPECT_LT(aborts[pass] - dials[pass], 11.5);
    ASSERT_GT(line->reopens.size(), pass);
    EXPECT_NEAR(line->reopens[pass] - aborts[pass], 2.0, 1.0);
    EXPECT_LT(dials[pass + 1] - line->reopens[pass], 0.5);
  }
  EXPECT_EQ(line->writes.size(), dials.size() + aborts.size());
}

TEST_F(Redial, BusyAndNoCarrierRedialAtOnceOnTheSamePort) {
  start("BUSY, BUSY, NO CARRIER, CONNECT 2400");
  dialByHand();
  std::size_t opens = rig.wire.opens.size();
  redial();
  const std::vector<double> dials = writesOf(kDial);
  ASSERT_EQ(dials.size(), 3u) << rig.screenText();
  EXPECT_LT(dials[1] - dials[0], 2.5);
  EXPECT_LT(dials[2] - dials[1], 2.5);
  EXPECT_EQ(rig.wire.opens.size(), opens);
  EXPECT_EQ(line->writes.size(), 3u);
  EXPECT_NE(rig.findRow("THIS IS TRY #:  3   ELAPSED TIME THIS PASS  0"), 0) << rig.screenText();
}

TEST_F(Redial, KeysOfAPass) {
  struct Case {
    const char* keys;
    double expires;            // seconds from the dial to the "A" of the recycle
    const char* delayInForce;  // as the last pass shows it
  } cases[] = {
      {"]5\r", 10, "10"},     // below the minimum
      {"]45\r", 45, "45"},    // (the modem's S7 is 50)
      {"]5\r]\r", 30, "30"},  // Enter alone: the setting again
      {"r", 0, "30"},         // recycle at once
  };
  start("BUSY, SILENCE");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    dialByHand();
    redial(c.keys);
    const std::vector<double> dials = writesOf(kDial);
    const std::vector<double> aborts = writesOf("A\r");
    ASSERT_FALSE(aborts.empty());
    EXPECT_NEAR(aborts[0] - dials[0], c.expires, 1.5);
    EXPECT_NE(rig.findRow("DISCONNECT DELAY PERIOD IS:  " + std::string(c.delayInForce)), 0)
        << rig.screenText();
    rig.typeAndRun(" ");  // the space ends it
  }
}

// A delay setting of 0 (empty, or no number) once ended every pass before
// its keys were looked at: the redial could not be stopped.
class RedialDelaySetting : public Redial, public ::testing::WithParamInterface<const char*> {};

TEST_P(RedialDelaySetting, BelowTheMinimumWaitsTheMinimumAndTheSpaceBarStops) {
  start("BUSY, SILENCE", GetParam());
  dialByHand();
  redial();
  const std::vector<double> dials = writesOf(kDial);
  const std::vector<double> aborts = writesOf("A\r");
  ASSERT_FALSE(aborts.empty());
  EXPECT_NEAR(aborts[0] - dials[0], 10, 1.5);
  rig.typeAndRun(" ");
  EXPECT_EQ(rig.row(1), "═══ Redial Terminated...Back in Terminal Mode ═══");
}

INSTANTIATE_TEST_SUITE_P(Settings, RedialDelaySetting, ::testing::Values("", "0", "-5", "4"));

TEST_F(Redial, TheSpaceBarTerminates) {
  start("BUSY, SILENCE");
  dialByHand();
  rig.sound.clear();
  redial(" ");
  ASSERT_EQ(writesOf(kDial).size(), 1u);
  EXPECT_EQ(line->writes.back().bytes, "ATH");
  EXPECT_EQ(rig.row(1), "═══ Redial Terminated...Back in Terminal Mode ═══");
  EXPECT_EQ(rig.row(2), "═══ Proceed ...");
  EXPECT_EQ(rig.sound.bells(), 1);
  ASSERT_EQ(rig.sound.tones().size(), 1u);
  EXPECT_FALSE(rig.sound.tones()[0].background);
  rig.wire.takeSent();
  rig.typeAndRun("x");  // the terminal again
  EXPECT_EQ(rig.wire.takeSent(), "x");
}

TEST_F(Redial, TheConnectTextInTwoPiecesAndWhatTheRemoteSendsAfterIt) {
  start("BUSY, CONNECT 2400 split 4 1500 send \"Welcome aboard\\r\\n\"");
  dialByHand();
  rig.clock.setTimeOfDay({10, 30, 0});
  redial();
  EXPECT_EQ(rig.row(12), "                <<<  CONNECTED WITH   >>>") << rig.screenText();
  EXPECT_TRUE(rig.blink(12, 17));
  EXPECT_EQ(rig.fg(12, 17), 15);
  EXPECT_EQ(rig.row(25), "► REMOTE COMPUTER ON LINE *** HIT ANY KEY TO PROCEED ***" +
                             std::string(22, ' ') + "◄");
  EXPECT_EQ(rig.session.state.dialing.callStartTime, "10:30:02");
  // The music plays again and again until a key.
  rig.runFor(5);
  EXPECT_GT(rig.sound.tones().size(), 20u);
  EXPECT_TRUE(rig.sound.tones().back().background);
  rig.wire.takeSent();
  rig.typeAndRun("k");
  EXPECT_EQ(rig.wire.takeSent(), "");  // the key is dropped
  EXPECT_EQ(rig.row(1), "Welcome aboard");
  EXPECT_EQ(rig.findRow("CONNECT"), 0);
}

TEST_F(Redial, TheConnectedLineNamesTheEntryDialed) {
  start("BUSY, CONNECT 2400, BUSY, CONNECT 2400");
  rig.pressAndRun(scan::kAltD);
  rig.typeAndRun("1\r");
  redial();
  EXPECT_EQ(rig.row(12), "                <<<  CONNECTED WITH Night Owl BBS             >>>");
}

}  // namespace
}  // namespace zl::test
