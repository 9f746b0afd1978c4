// Command keys: the dispatch table, the command summary, the status line.

#include <gtest/gtest.h>

#include "console/cp437.h"
#include "session/core/command_services.h"
#include "support/rig.h"

namespace zl::test {
namespace {

// Presses command keys on a simulated terminal, or calls the status and display functions
// directly, then reads back what reached the screen, the sound and the line. Each test has its own
// rig, started clean. Rows and columns count from 1; row() gives UTF-8 without trailing blanks,
// while rowRaw() gives one CP437 byte per column, so index 78 is column 79.
class Keys : public ::testing::Test {
 protected:
  void SetUp() override { rig.startClean(); }
  // The cast keeps codes above 127 positive: ├ is 195 and would be negative as a signed char.
  static int code(const char* utf8) { return static_cast<unsigned char>(cp(utf8)[0]); }
  Rig rig;
};

TEST_F(Keys, KeysOfLaterCommandsAreRecognisedAndDoNothing) {
  const std::uint8_t quiet[] = {scan::kIns, scan::kUp, scan::kAlt1};
  std::string before = rig.screenText();
  for (std::uint8_t code : quiet) {
    rig.pressAndRun(code);
    EXPECT_EQ(rig.sound.bells(), 0) << int(code);
    EXPECT_EQ(rig.wire.takeSent(), "") << int(code);
    EXPECT_EQ(rig.screenText(), before) << int(code);
    EXPECT_FALSE(rig.finished());
  }
}

TEST_F(Keys, HomeDrawsTheSummaryBoxAtColumn35) {
  rig.session.con.setCursor(7, 3);
  rig.pressAndRun(scan::kHome);
  EXPECT_EQ(rig.row(1).substr(0, 34), std::string(34, ' '));
  std::string top = "╒";
  for (int i = 0; i < 42; ++i) top += "═";
  // The corner is in column 35, the 42 bars in 36 to 77, the other corner in 78. Offset 34 is
  // column 35 only because 34 single-byte blanks come before it.
  EXPECT_EQ(rig.row(1).substr(34), top + "╕");
  EXPECT_EQ(rig.charAt(2, 35), 179);
  EXPECT_EQ(rig.charAt(2, 43), 255);
  EXPECT_NE(rig.row(2).find("══════\u00a0ZEPH-LINK  COMMAND SUMMARY\u00a0══════ │"),
            std::string::npos)
      << rig.row(2);
  EXPECT_EQ(rig.charAt(3, 35), code("├"));
  EXPECT_NE(rig.row(4).find("│      PgUp=Transmit  PgDn=Receive"), std::string::npos);
  EXPECT_NE(rig.row(21).find("│   [Ctrl + «--]    Text screen reset"), std::string::npos);
  EXPECT_EQ(rig.row(22).substr(34), "│   [ Esc ]         Abort Transfers        │");
  EXPECT_EQ(rig.charAt(23, 35), code("╘"));
  EXPECT_EQ(rig.charAt(23, 78), code("╛"));
  EXPECT_EQ(rig.cursorRow(), 7);
  EXPECT_EQ(rig.cursorCol(), 3);
}

TEST_F(Keys, StatusLineCutsTheTextAndFramesItWithArrows) {
  std::string text(100, 'x');
  for (int i = 0; i < 100; ++i) text[i] = static_cast<char>('a' + i % 26);
  rig.session.con.setCursor(5, 5);
  showStatus(rig.session, text);
  std::string row = rig.rowRaw(25);
  EXPECT_EQ(row[0], '\x10');
  EXPECT_EQ(row[78], '\x11');
  // Arrow, 77 characters and arrow fill columns 1 to 79, so the last 23 of the 100 characters are
  // cut.
  EXPECT_EQ(row.substr(1, 77), text.substr(0, 77));
  EXPECT_EQ(rig.fg(25, 2), 0);  // reversed: background colour on foreground
  EXPECT_EQ(rig.bg(25, 2), 7);
  EXPECT_TRUE(rig.blink(25, 1));
  EXPECT_EQ(rig.fg(25, 1), 15);
  EXPECT_EQ(rig.cursorRow(), 5);
  EXPECT_EQ(rig.cursorCol(), 5);
}

TEST_F(Keys, HelpLineShowsTheTimeWhenItIsDrawn) {
  rig.session.derived.line25HelpOn = true;
  rig.clock.setTimeOfDay({13, 14, 15});
  redrawStatusLine(rig.session);
  EXPECT_EQ(rig.row(25),
            "  13:14:15  PgUp=trans PgDn=recv V=view D=dial E=echo M=mesg X=exit HOME=Help");
  EXPECT_EQ(rig.bg(25, 1), 0);
  EXPECT_EQ(rig.bg(25, 2), 7);
  rig.session.derived.line25HelpOn = false;
  redrawStatusLine(rig.session);
  EXPECT_EQ(rig.row(25), "");
}

TEST_F(Keys, AlertBeepsOrPausesInSilence) {
  double t0 = rig.now();
  alert(rig.session);
  EXPECT_EQ(rig.sound.bells(), 1);
  rig.session.state.soundOff = true;
  alert(rig.session);
  EXPECT_EQ(rig.sound.bells(), 1);
  // t0 precedes both alerts: the one that beeps may take no time, and the silent one pauses 10
  // ticks, about 0.55 s.
  EXPECT_NEAR(rig.now() - t0, 10 / 18.2, 1e-6);
}

TEST_F(Keys, ShowStoredMakesControlCharactersVisible) {
  rig.session.con.setCursor(9, 1);
  // Code 1 appears as A (1 + 64) in bright white, and CR as }. The hex escape ends before Z
  // because Z is no hex digit.
  showStored(rig.session, "AT\x01Z\r");
  EXPECT_EQ(rig.row(9), "ATAZ}");
  EXPECT_EQ(rig.fg(9, 3), 15);
  EXPECT_EQ(rig.fg(9, 4), 7);
}

TEST_F(Keys, AltQWithNothingToRedial) {
  // Read before the key, because the message moves the cursor on.
  int row = rig.cursorRow();
  rig.pressAndRun(scan::kAltQ);
  EXPECT_EQ(rig.sound.bells(), 1);
  EXPECT_EQ(rig.row(row), "(nothing to redial)");
  EXPECT_EQ(rig.row(row + 1), "═══ Proceed ...");
  EXPECT_EQ(rig.wire.takeSent(), "");
}

}  // namespace
}  // namespace zl::test
