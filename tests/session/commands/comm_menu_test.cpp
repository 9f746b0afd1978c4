// Alt-P, hangup and break, on the rig.

#include <gtest/gtest.h>

#include "support/rig.h"

namespace zl::test {
namespace {

// Works the parameter menu, the hangup and the break by key, and compares the text on the screen
// and the session's state with the opens, settings and bytes recorded on the simulated wire. Each
// test starts on a fresh rig at 1200,N,8,1. Where a test needs another setting it goes through
// Alt-P first, and the hangup or break then acts on the port as that choice left it. Waits are
// measured on the rig's own clock.
class LineCommands : public ::testing::Test {
 protected:
  void SetUp() override { rig.startClean(); }
  // The reversed settings text after `label`, as shown.
  std::string settingsAfter(const char* label) {
    int r = rig.findRow(label);
    // Rows count from 1, so 0 means the label is not shown; the "?" then fails the caller's
    // comparison, and find() below cannot give npos.
    if (r == 0) return "?";
    std::string row = rig.row(r);
    return row.substr(row.find(label) + std::string(label).size());
  }
  Rig rig;
};

TEST_F(LineCommands, MenuChoicesSetTheParametersAndReopenThePort) {
  struct Case {
    const char* key;
    const char* shown;
    long baud;
    char parity;
    int dataBits;
    // For 450 this string says 300: the port is opened at 300 and the rate then overridden, so
    // only the wire's settings show 450.
    const char* openString;
  } cases[] = {
      {"1", "300,N,8,1,", 300, 'N', 8, "COM1:300,N,8,1,CS,DS"},
      {"2", "300,E,7,1,", 300, 'E', 7, "COM1:300,E,7,1,CS,DS"},
      {"3", "450,N,8,1", 450, 'N', 8, "COM1:300,N,8,1,CS,DS"},
      {"4", "450,E,7,1", 450, 'E', 7, "COM1:300,E,7,1,CS,DS"},
      {"5", "1200,N,8,1", 1200, 'N', 8, "COM1:1200,N,8,1,CS,DS"},
      {"6", "1200,E,7,1", 1200, 'E', 7, "COM1:1200,E,7,1,CS,DS"},
      {"7", "2400,N,8,1", 2400, 'N', 8, "COM1:2400,N,8,1,CS,DS"},
      {"8", "2400,E,7,1", 2400, 'E', 7, "COM1:2400,E,7,1,CS,DS"},
  };
  // All eight run on one rig, so each choice starts from what the one before it left; going from 4
  // to 5 also has to leave 450.
  for (const Case& c : cases) {
    rig.pressAndRun(scan::kAltP);
    EXPECT_EQ(rig.row(2), "═══ Communications Parameters ═══");
    EXPECT_EQ(rig.row(8), "Options:");
    EXPECT_EQ(rig.row(9), "   1 -  300,N,8,1              2 -  300,E,7,1");
    EXPECT_EQ(rig.row(14), "               F - reset params to defaults");
    EXPECT_EQ(rig.row(16), "Choose:");
    rig.typeAndRun(c.key);
    EXPECT_EQ(settingsAfter("New parameters are: "), c.shown) << c.key;
    EXPECT_EQ(rig.session.state.portOpenString, c.openString);
    EXPECT_EQ(rig.wire.configs.back().baud, c.baud) << c.key;
    EXPECT_EQ(rig.wire.configs.back().parity, c.parity);
    EXPECT_EQ(rig.wire.configs.back().dataBits, c.dataBits);
    EXPECT_EQ(rig.session.state.comm.dataBits, c.dataBits);
    EXPECT_NE(rig.findRow("═══ Proceed ..."), 0);
  }
}

TEST_F(LineCommands, ReopeningEndsThe450Override) {
  rig.pressAndRun(scan::kAltP);
  rig.typeAndRun("3");
  EXPECT_TRUE(rig.session.serial.rate450());
  rig.pressAndRun(scan::kAltP);
  // The menu must report the rate in force, although the open string says 300.
  EXPECT_EQ(settingsAfter("Present parameters: "), "450,N,8,1");
  rig.typeAndRun("1");
  EXPECT_FALSE(rig.session.serial.rate450());
  EXPECT_EQ(settingsAfter("New parameters are: "), "300,N,8,1,");
}

TEST_F(LineCommands, RefusedKeyThenXLeavesEverythingAsItWas) {
  std::size_t opens = rig.wire.opens.size();
  rig.pressAndRun(scan::kAltP);
  // Drops whatever sounded up to here, so the two bells are those of 9 and a.
  rig.sound.clear();
  rig.typeAndRun("9");
  rig.typeAndRun("a");
  EXPECT_EQ(rig.sound.bells(), 2);
  rig.typeAndRun("x");
  EXPECT_NE(rig.findRow("(present parameters still in effect)"), 0);
  EXPECT_EQ(rig.wire.opens.size(), opens);
  EXPECT_EQ(rig.session.state.portOpenString, "COM1:1200,N,8,1,CS,DS");
}

// The parameters in force follow the reopened line: after 2400,E,7,1 and F,
// an XMODEM transfer must not be refused for 7 data bits.
TEST_F(LineCommands, FRestoresTheDefaultsAndTheParametersInForce) {
  rig.pressAndRun(scan::kAltP);
  rig.typeAndRun("8");
  rig.session.state.echoOn = true;
  rig.pressAndRun(scan::kAltP);
  rig.typeAndRun("f");
  EXPECT_EQ(rig.session.state.portOpenString, "COM1:1200,N,8,1,CS,DS");
  EXPECT_FALSE(rig.session.state.echoOn);
  EXPECT_EQ(rig.session.state.comm, (CommParams{1200, 'N', 8, 1}));
  EXPECT_EQ(rig.wire.configs.back().baud, 1200);
  EXPECT_EQ(rig.wire.configs.back().dataBits, 8);
  EXPECT_EQ(settingsAfter("Parameters reset to:"), "1200,N,8,1");
}

TEST_F(LineCommands, SettingsDisplayListsEchoMessagesStripAndPacing) {
  SessionState& st = rig.session.state;
  st.echoOn = true;
  st.stripCount = 2;
  st.stripChars = {"\x0a", "\x1a", ""};
  // An empty replacement shows as 000, and A as 65. With stripCount at 2 the third slot is not
  // listed, and a blank row follows.
  st.replaceChars = {"", "A", ""};
  st.pacingSpec = "=P5";
  rig.pressAndRun(scan::kAltP);
  int r = rig.findRow("Echo-");
  ASSERT_NE(r, 0);
  EXPECT_EQ(rig.row(r), "Echo-Y Mesg-N Strip-2 Pace-=P5");
  EXPECT_EQ(rig.row(r + 1), "Strip #1 - / 10/000/");
  EXPECT_EQ(rig.row(r + 2), "Strip #2 - / 26/ 65/");
  EXPECT_EQ(rig.row(r + 3), "");
  EXPECT_EQ(rig.row(r + 4), "Options:");
}

TEST_F(LineCommands, HangupVerifiedOnOkOrZero) {
  struct Case {
    const char* answer;
    bool verified;
  } cases[] = {{"\r\nOK\r\n", true},
               {"0\r", true},
               {"CONNECT 2400\r\n", true},
               {"ERROR\r\n", false},
               {"", false}};
  for (const Case& c : cases) {
    rig.session.con.clearScreen();
    rig.wire.onWrite = [&](const std::string& bytes) {
      // The answer comes one second after the command, and only if ATH and its CR arrive as one
      // write, apart from the +++.
      if (bytes == "ATH\r") rig.receiveLater(1.0, c.answer);
    };
    std::size_t opens = rig.wire.opens.size();
    double t0 = rig.now();
    rig.pressAndRun(scan::kAltH);
    EXPECT_EQ(rig.wire.takeSent(), "+++\rATH\r");
    EXPECT_EQ(rig.wire.opens.size(), opens + 2);
    EXPECT_EQ(rig.findRow("═══ Hangup verified") != 0, c.verified) << c.answer;
    EXPECT_NE(rig.findRow("═══ Proceed ..."), 0);
    EXPECT_EQ(rig.findRow("OK"), 0);  // the answer itself is never shown
    EXPECT_GE(rig.now() - t0, 3.0);
  }
}

// A line that keeps talking (here 200 KB without a pause) once held the
// hangup until it stopped, reading all of it: now the hangup takes a
// buffer's worth and the terminal shows the rest.
TEST_F(LineCommands, HangupEndsOnALineThatNeverStops) {
  int reads = 0;
  rig.wire.onRead = [&] {
    // Each read brings 100 more bytes, 1,999 times at most, so the test would end even if the
    // hangup read until the line was quiet.
    if (++reads < 2000) rig.wire.receive(std::string(100, 'z'));
  };
  rig.wire.receive("z");
  rig.pressAndRun(scan::kAltH);
  // The z's left for the terminal have scrolled the prompt away; finding it here would mean that
  // the hangup had swallowed them.
  EXPECT_EQ(rig.findRow("═══ Proceed ..."), 0);
  EXPECT_TRUE(rig.row(23).starts_with("zzz")) << rig.screenText();
}

TEST_F(LineCommands, HangupAt450StaysAt450) {
  rig.pressAndRun(scan::kAltP);
  rig.typeAndRun("3");
  rig.pressAndRun(scan::kAltH);
  // Unlike a choice from the menu, the reopening done by the hangup must keep the 450 override.
  EXPECT_TRUE(rig.session.serial.rate450());
  EXPECT_EQ(rig.wire.configs.back().baud, 450);
}

TEST_F(LineCommands, BreakTouchesOnlyBit6OfTheLineControlRegister) {
  rig.pressAndRun(scan::kAltP);
  rig.typeAndRun("6");  // 7 data bits, even parity
  int lcr = rig.session.derived.lcrPort;
  // Taken with 7 data bits and even parity, not the 8,N of the start, so a break that wrote back
  // fixed defaults would show.
  int before = rig.session.serial.in(lcr);
  double t0 = rig.now();
  rig.pressAndRun(scan::kCtrlEnd);
  EXPECT_EQ(rig.wire.breakChanges, (std::vector<bool>{true, false}));
  EXPECT_EQ(rig.session.serial.in(lcr), before);
  EXPECT_EQ(rig.wire.configs.back().dataBits, 7);
  EXPECT_EQ(rig.wire.configs.back().parity, 'E');
  // The break lasts 4 ticks at 18.2 a second, about 0.22 s.
  EXPECT_NEAR(rig.now() - t0, 4 / 18.2, 0.01);
  EXPECT_EQ(rig.row(25), "");
}

}  // namespace
}  // namespace zl::test
