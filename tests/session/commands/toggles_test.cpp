// The on/off switches and small commands.

#include <gtest/gtest.h>

#include "support/rig.h"

namespace zl::test {
namespace {

// Drives a whole session through the rig: a test presses a key command, lets the session run until
// it settles, then reads back state flags, screen rows, cursor, bells and printer output. SetUp
// gives each test a clean start, but inside one test the state carries over from press to press,
// so the order of presses matters. Rows count from 1, and findRow() gives 0 when no row matches.
class Toggles : public ::testing::Test {
 protected:
  void SetUp() override { rig.startClean(); }
  // The lines the command wrote, from row 1.
  std::string rows(int from, int to) {
    std::string out;
    for (int r = from; r <= to; ++r) out += rig.row(r) + "|";
    return out;
  }
  Rig rig;
};

TEST_F(Toggles, SwitchesAndTheirMessages) {
  struct Case {
    std::uint8_t key;
    // A pointer to member lets one loop check four different flags. Two of them are "off" flags,
    // so their first press sets the flag and shows the Off message.
    bool SessionState::*flag;
    const char* first;
    const char* second;
    bool emptyLineFirst;
    int bellsFirst;
  } cases[] = {
      {scan::kAltE, &SessionState::echoOn, "═══ Echo On ═══", "═══ Echo Off ═══", true, 1},
      {scan::kAltM, &SessionState::messagesOn, "═══ Messages On ═══", "═══ Messages Off ═══", true,
       1},
      {scan::kAltB, &SessionState::graphicsOff, "═══ Graphics Off ═══", "═══ Graphics On ═══",
       false, 1},
      {scan::kAltO, &SessionState::soundOff, "═══ Sound Off ═══", "═══ Sound On ═══", false, 0},
  };
  for (const Case& c : cases) {
    // The checks below use fixed row numbers, so the output of the previous case has to go first.
    rig.session.con.clearScreen();
    bool before = rig.session.state.*c.flag;
    rig.sound.clear();
    rig.pressAndRun(c.key);
    EXPECT_NE(rig.session.state.*c.flag, before);
    // With an empty line first the message is on row 2, the blank on row 3 and the cursor on row
    // 4; without it they are on 1, 2 and 3.
    int row = c.emptyLineFirst ? 2 : 1;
    EXPECT_EQ(rig.row(row), c.first);
    EXPECT_EQ(rig.row(row + 1), "");
    EXPECT_EQ(rig.cursorRow(), row + 2);
    EXPECT_EQ(rig.sound.bells(), c.bellsFirst);
    rig.pressAndRun(c.key);
    EXPECT_EQ(rig.session.state.*c.flag, before);
    EXPECT_NE(rig.findRow(c.second), 0) << c.second;
  }
  // Alt-O: the second press (sound back on) beeps.
  rig.sound.clear();
  // The loop pressed each key twice, so sound is on again here: this press switches it off
  // silently and the next one switches it on.
  rig.pressAndRun(scan::kAltO);
  EXPECT_EQ(rig.sound.bells(), 0);
  rig.pressAndRun(scan::kAltO);
  EXPECT_EQ(rig.sound.bells(), 1);
}

TEST_F(Toggles, WithSoundOffCommandsPauseInsteadOfBeeping) {
  rig.pressAndRun(scan::kAltO);
  double t0 = rig.now();
  rig.pressAndRun(scan::kAltE);
  EXPECT_EQ(rig.sound.bells(), 0);
  // alert() pauses 10 ticks, then finishCommand() 10 more.
  EXPECT_NEAR(rig.now() - t0, 20 / 18.2, 1e-6);
}

TEST_F(Toggles, PrinterCopyOnAndOff) {
  rig.session.derived.printInitString = "\x1b@";
  rig.pressAndRun(scan::kCtrlPgUp);
  EXPECT_TRUE(rig.session.state.printerOn);
  EXPECT_EQ(rig.row(2), "═══ Printout On ═══");
  // An exact match: the switch-on message on the screen must not reach the printer as well.
  EXPECT_EQ(rig.printers.printed("LPT1:"), "\x1b@");
  rig.pressAndRun(scan::kCtrlPrtSc);
  EXPECT_FALSE(rig.session.state.printerOn);
  EXPECT_NE(rig.findRow("═══ Printout Off ═══"), 0);
  // Switching off must also let go of the printer object, not just clear the flag.
  EXPECT_EQ(rig.session.printer, nullptr);
}

TEST_F(Toggles, PrinterOnWithEmptyInitSendsNothing) {
  rig.pressAndRun(scan::kCtrlPgUp);
  EXPECT_EQ(rig.printers.printed("LPT1:"), "");
  // The printer is still opened once, even though there is nothing to send.
  EXPECT_EQ(rig.printers.opens(), 1);
}

TEST_F(Toggles, PrinterFailuresWhileSwitchingOn) {
  struct Case {
    ErrorCode code;
    const char* shown;
  } cases[] = {
      {ErrorCode::OutOfPaper, "<<CHECK PRINTER>>"},
      {ErrorCode::DeviceTimeout, "<<TIMEOUT>><<PRINTOUT OFF>>"},
      {ErrorCode::DeviceUnavailable, "<<TIMEOUT>><<PRINTOUT OFF>>"},
  };
  for (const Case& c : cases) {
    rig.session.con.clearScreen();
    // A failed open leaves printer copy off, so the same key is a switch-on again in the next
    // case.
    rig.printers.failOpen(c.code);
    rig.pressAndRun(scan::kCtrlPgUp);
    EXPECT_FALSE(rig.session.state.printerOn);
    EXPECT_NE(rig.findRow(c.shown), 0) << c.shown << "\n" << rig.screenText();
    EXPECT_FALSE(rig.finished());
    // The program goes on: typing still reaches the line.
    rig.typeAndRun("z");
    EXPECT_EQ(rig.wire.takeSent(), "z");
  }
  // Error 27 comes from the out-of-paper case. The search is for a substring because later cases
  // add to the same log.
  EXPECT_NE(rig.readFile("ZLK-ERR.DOC").find("Error # 27 occured in line 161"), std::string::npos);
}

TEST_F(Toggles, OutOfPaperDuringPrinterCopyTurnsItOff) {
  rig.pressAndRun(scan::kCtrlPgUp);
  rig.session.con.setCursor(10, 1);
  // Armed only after the switch-on, so that the copy of a received line fails and not the opening.
  rig.printers.failWrite(ErrorCode::OutOfPaper);
  rig.receive("line\r");
  rig.run();
  EXPECT_EQ(rig.row(10), "line");
  EXPECT_EQ(rig.row(11), "<<CHECK PRINTER>>");
  EXPECT_FALSE(rig.session.state.printerOn);
  EXPECT_EQ(rig.sound.bells(), 2);  // the switch-on alert and the handler's beep
}

TEST_F(Toggles, OtherPrinterFailureAsksToCheckThePrinterAndRetries) {
  rig.pressAndRun(scan::kCtrlPgUp);
  rig.printers.failWrite(ErrorCode::BadFileNumber);
  rig.receive("ok\r");
  rig.run();
  EXPECT_NE(rig.row(25).find("Check printer then press any key ..."), std::string::npos);
  // Nothing is printed while the handler waits for its key; the key then makes the session retry,
  // and the line comes out once, with a line feed added.
  EXPECT_EQ(rig.printers.printed("LPT1:"), "");
  rig.typeAndRun(" ");
  EXPECT_EQ(rig.printers.printed("LPT1:"), "ok\r\n");
  EXPECT_EQ(rig.row(25), "");
  EXPECT_TRUE(rig.session.state.printerOn);
}

TEST_F(Toggles, ClearScreenLeavesTheCursorOnRow2) {
  rig.session.con.writeLine("text");
  rig.pressAndRun(scan::kAltC);
  EXPECT_EQ(rig.row(1), "");
  EXPECT_EQ(rig.cursorRow(), 2);
  EXPECT_EQ(rig.cursorCol(), 1);
}

TEST_F(Toggles, TextScreenResetUndoesColoursWidthAndMode) {
  rig.session.con.setWidth(40);
  rig.session.state.fgColour = 4;
  rig.session.con.setColours(4, 1);
  rig.pressAndRun(scan::kCtrlLeft);
  EXPECT_EQ(rig.session.con.width(), 80);
  EXPECT_EQ(rig.session.con.mode(), 0);
  // The session keeps its own colour beside the console's, and the reset must restore both.
  EXPECT_EQ(rig.session.state.fgColour, 7);
  EXPECT_EQ(rig.session.con.foreground(), 7);
  EXPECT_EQ(rig.session.con.background(), 0);
}

// The reset clears all 25 rows; row 25 must still tell a capture running,
// or the help line the settings asked for.
TEST_F(Toggles, TextScreenResetKeepsTheStatusLine) {
  rig.session.derived.line25HelpOn = true;
  rig.pressAndRun(scan::kCtrlLeft);
  EXPECT_NE(rig.row(25).find("PgUp=trans PgDn=recv"), std::string::npos) << rig.row(25);
  // The help line is still asked for here, so this also shows that a running capture takes row 25
  // before the help.
  rig.session.state.captureActive = true;
  rig.session.state.captureStatus = "Rcv=CAP.TXT";
  rig.pressAndRun(scan::kCtrlLeft);
  EXPECT_NE(rig.row(25).find("Rcv=CAP.TXT"), std::string::npos) << rig.row(25);
  // The flag was set by hand with no capture started, so it is taken back before the rig goes
  // away.
  rig.session.state.captureActive = false;
}

TEST_F(Toggles, GraphicsScreen) {
  rig.pressAndRun(scan::kCtrlRight);
  EXPECT_EQ(rig.session.con.mode(), 1);
  rig.pressAndRun(scan::kCtrlLeft);
  EXPECT_EQ(rig.session.con.mode(), 0);
}

TEST_F(Toggles, NoticeBoxNamesTheProgramAndTheSummaryKey) {
  rig.pressAndRun(scan::kAltT);
  EXPECT_NE(rig.findRow("ZEPH-LINK 4.1"), 0);
  EXPECT_NE(rig.findRow("Press Home for the command summary"), 0);
}

TEST_F(Toggles, ExitAsksAndEndsOnlyOnY) {
  // Enter and an unrelated letter must count as a no, just like "n".
  for (std::string answer : {"n", "\r", "x"}) {
    rig.pressAndRun(scan::kAltX);
    EXPECT_EQ(rig.row(1), "═══ Exit To DOS ═══");
    EXPECT_EQ(rig.row(3), "WARNING!  If you proceed you will terminate the program.");
    EXPECT_EQ(rig.row(4), "Do you want to do this (y/n)?");
    rig.typeAndRun(answer);
    EXPECT_FALSE(rig.finished());
    EXPECT_EQ(rig.row(5), "═══ Proceed ...");
  }
  rig.pressAndRun(scan::kAltX);
  rig.typeAndRun("y");
  EXPECT_TRUE(rig.finished());
  EXPECT_EQ(rig.exitStatus(), 0);
  EXPECT_EQ(rig.row(6), "Returning to DOS ...");
  // Leaving the program must also close the serial line.
  EXPECT_FALSE(rig.wire.open);
}

}  // namespace
}  // namespace zl::test
