// The terminal loop: keys to the line, received text to the screen.

#include <gtest/gtest.h>

#include "console/cp437.h"
#include "session/core/apply_settings.h"
#include "support/rig.h"

namespace zl::test {
namespace {

// Drives the running terminal from both ends, with keys typed by the user and bytes received from
// the line, and checks what reaches the wire, screen, printer, capture file and speaker. SetUp
// takes the program through start-up and then discards what that sent, sounded and drew, so a test
// sees just its own effects. Input is only queued by type(), press() and receive(); run() lets the
// loop work through it. The helpers switch on echo, printer or capture, partly by writing session
// state directly, so they belong before the input they should affect.
class Loop : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.start();
    // Start-up has sent the modem init, which would otherwise head the first comparison of sent
    // bytes.
    rig.wire.takeSent();
    rig.sound.clear();
    rig.session.con.clearScreen();
  }
  void echoOn() { rig.session.state.echoOn = true; }
  // Goes through the real key, unlike the other helpers, and drops any sound it made so that later
  // bell counts start at zero.
  void printerOn() {
    rig.pressAndRun(scan::kCtrlPgUp);
    rig.sound.clear();
  }
  // Handle, flag and name are set together because the session keeps them separately. Tests reset
  // the handle before they read the file back.
  void captureTo(const std::string& name) {
    rig.session.capture = rig.files.open(name, OpenMode::Append);
    rig.session.state.captureActive = true;
    rig.session.state.captureFile = name;
  }
  std::string printed() { return rig.printers.printed("LPT1:"); }
  // Looks at the whole text area, so the character counted must not occur in anything else on the
  // screen.
  int countOnScreen(char c) const {
    int n = 0;
    for (int r = 1; r <= ScreenModel::kTextRows; ++r)
      for (int col = 1; col <= ScreenModel::kMaxCols; ++col) n += rig.charAt(r, col) == c;
    return n;
  }

  Rig rig;
};

TEST_F(Loop, EchoOffSendsTypedKeysWithoutShowingThem) {
  int row = rig.cursorRow();
  rig.typeAndRun("hello");
  EXPECT_EQ(rig.wire.takeSent(), "hello");
  EXPECT_EQ(rig.row(row), "");
}

TEST_F(Loop, EchoOnShowsAndSends) {
  echoOn();
  int row = rig.cursorRow();
  // The line gets all four bytes, the backspace included; the screen shows its effect, with the i
  // replaced.
  rig.typeAndRun("hi\b!");
  EXPECT_EQ(rig.wire.takeSent(), "hi\b!");
  EXPECT_EQ(rig.row(row), "h!");
}

TEST_F(Loop, WidthAlarmBeepsInItsTenColumnWindow) {
  rig.session.state.alarmColumn = 70;
  for (int typed = 1; typed <= 85; ++typed) {
    rig.sound.clear();
    rig.typeAndRun("x");
    // The 70th to the 79th key ring and the 80th is silent again, which makes ten beeps in 85
    // keys.
    bool inWindow = typed >= 70 && typed < 80;
    EXPECT_EQ(rig.sound.bells(), inWindow ? 1 : 0) << "after " << typed << " keys";
  }
  // A carriage return starts the count again, also with echo off.
  rig.typeAndRun("\r");
  rig.sound.clear();
  for (int i = 0; i < 69; ++i) rig.type("y");
  rig.run();
  EXPECT_EQ(rig.sound.bells(), 0);
  rig.typeAndRun("y");
  EXPECT_EQ(rig.sound.bells(), 1);
  // Backspaces at the start of a line erase nothing there: the count stays
  // at 0 and the alarm comes at the 70th character, not later.
  rig.typeAndRun("\r\b\b\b");
  for (int i = 0; i < 69; ++i) rig.type("z");
  rig.run();
  rig.sound.clear();
  // Had the backspaces taken the count to -3, this 70th character would stand at 67 and stay
  // silent.
  rig.typeAndRun("z");
  EXPECT_EQ(rig.sound.bells(), 1);
}

TEST_F(Loop, FunctionKeyStringResetsTheAlarmCount) {
  rig.session.state.alarmColumn = 5;
  rig.session.state.functionKeys[0] = "ATZ";
  rig.typeAndRun("abcd");
  rig.pressAndRun(scan::kF1);
  EXPECT_EQ(rig.wire.takeSent(), "abcdATZ\r");
  rig.sound.clear();
  // Without the reset these would be at least characters 5 to 8 of the line, inside the alarm
  // window, and would ring.
  rig.typeAndRun("abcd");
  EXPECT_EQ(rig.sound.bells(), 0);
}

TEST_F(Loop, FunctionKeysOfEveryShiftState) {
  struct Case {
    std::uint8_t scan;
    // Keys number 1 to 40 in blocks of ten: plain, Alt, Shift, Ctrl. The array starts at 0, hence
    // index - 1 below.
    int index;
  } cases[] = {{scan::kF1, 1},         {scan::kF1 + 9, 10},    {scan::kAltF1, 11},
               {scan::kAltF1 + 9, 20}, {scan::kShiftF1, 21},   {scan::kShiftF1 + 9, 30},
               {scan::kCtrlF1, 31},    {scan::kCtrlF1 + 9, 40}};
  for (const Case& c : cases) {
    rig.session.state.functionKeys[c.index - 1] = "K" + std::to_string(c.index);
    rig.pressAndRun(c.scan);
    EXPECT_EQ(rig.wire.takeSent(), "K" + std::to_string(c.index) + "\r");
  }
  rig.session.state.functionKeys[4] = "";
  rig.pressAndRun(scan::kF1 + 4);
  EXPECT_EQ(rig.wire.takeSent(), "");
  rig.session.state.functionKeys[5] = "two\rlines";
  rig.pressAndRun(scan::kF1 + 5);
  EXPECT_EQ(rig.wire.takeSent(), "two\rlines\r");
}

TEST_F(Loop, ReceivedLineIsShownCapturedAndPrinted) {
  printerOn();
  captureTo("CAP.TXT");
  rig.session.con.setCursor(10, 1);
  rig.receive("abc\r\n");
  rig.run();
  EXPECT_EQ(rig.row(10), "abc");
  EXPECT_EQ(rig.cursorRow(), 11);
  rig.session.capture.reset();
  EXPECT_EQ(rig.readFile("CAP.TXT"), "abc\r\n");
  EXPECT_EQ(printed(), "abc\r\n");
}

TEST_F(Loop, NulAndStripCharactersAreDroppedBeforeTheCapture) {
  captureTo("CAP.TXT");
  SessionState& st = rig.session.state;
  st.stripCount = 2;
  // Only the first two entries count, so x and the bell character are dropped while y, the third,
  // gets through.
  st.stripChars = {"x", "\x07", "y"};
  rig.session.con.setCursor(10, 1);
  // The length is given because the text holds a NUL, where a plain C string would end. The
  // literal is split because c is a hex digit and would be read as part of \x07.
  rig.receive(
      std::string("ax\0b\x07"
                  "cy",
                  7));
  rig.run();
  EXPECT_EQ(rig.row(10), "abcy");
  EXPECT_EQ(rig.sound.bells(), 0);
  rig.session.capture.reset();
  EXPECT_EQ(rig.readFile("CAP.TXT"), "abcy");
}

TEST_F(Loop, OnlyTheCountedStripEntriesAreConsulted) {
  // Strip #1 = 0 and Strip #2 = 65: one entry counts, and it is the NUL.
  rig.session.settings.value(kStrip2) = "65";
  rig.session.settings.value(kStrip1) = "0";
  applySettings(rig.session);
  EXPECT_EQ(rig.session.state.stripCount, 1);
  rig.session.con.setCursor(10, 1);
  // 65 is the letter A: if the second entry were consulted, only B would be left.
  rig.receive("ABA");
  rig.run();
  EXPECT_EQ(rig.row(10), "ABA");
}

TEST_F(Loop, LineFeedIsNotShownAndBackspaceErases) {
  rig.session.con.setCursor(10, 1);
  // Had the line feed moved the cursor, the backspace would miss the c and the d would land on row
  // 11.
  rig.receive("abc\n\bd");
  rig.run();
  EXPECT_EQ(rig.row(10), "abd");
  EXPECT_EQ(rig.row(11), "");
}

TEST_F(Loop, EnqIsNeverShownButCapturedAndPrinted) {
  printerOn();
  captureTo("CAP.TXT");
  rig.session.con.setCursor(10, 1);
  rig.receive(
      "a\x05"
      "b\r");
  rig.run();
  EXPECT_EQ(rig.row(10), "ab");
  rig.session.capture.reset();
  EXPECT_EQ(rig.readFile("CAP.TXT"),
            "a\x05"
            "b\r");
  // The printer gets a line feed after a bare carriage return, while the capture keeps the bytes
  // as they came. A received \r\n still prints as a single pair.
  EXPECT_EQ(printed(),
            "a\x05"
            "b\r\n");
}

TEST_F(Loop, TypedBackspaceEditsThePrinterCopy) {
  echoOn();
  printerOn();
  rig.typeAndRun("ab\bc\r");
  EXPECT_EQ(printed(), "ac\r\n");
  // A backspace right after a printed line waits, and goes with the next key.
  rig.typeAndRun("\b");
  EXPECT_EQ(rig.session.state.printBuffer, "\b");
  rig.typeAndRun("z\r");
  // The waiting backspace finds nothing of its own line to erase and never reaches the printer;
  // the finished first line stays as it was.
  EXPECT_EQ(printed(), "ac\r\nz\r\n");
}

TEST_F(Loop, LongLinesReachThePrinterInBlocksOf221) {
  rig.printers.setWidth("LPT1:", 255);
  printerOn();
  // 230 characters fill one block of 221; the other 9 stay in the print buffer, as no carriage
  // return has come.
  rig.receive(std::string(230, 'q'));
  rig.run();
  EXPECT_EQ(printed(), std::string(221, 'q'));
  EXPECT_EQ(rig.session.state.printBuffer, std::string(9, 'q'));
}

TEST_F(Loop, XoffAndXonFrameABurstThatFillsTheBuffer) {
  rig.receive(std::string(4000, 'z'));
  rig.run();
  std::string sent = rig.wire.takeSent();
  ASSERT_FALSE(sent.empty());
  // One XOFF (0x13) and one XON (0x11) for the whole burst, however many characters are read in
  // between.
  EXPECT_EQ(sent, "\x13\x11");
  EXPECT_FALSE(rig.session.state.xoffSent);
}

TEST_F(Loop, ACommandThatReopensTheLineEndsTheXoff) {
  // Alt-P pressed as a full buffer makes the program send XOFF: the reopened
  // line starts empty, and the next full burst must send its own XOFF.
  rig.wire.onWrite = [&](const std::string& bytes) {
    if (bytes != "\x13") return;
    rig.press(scan::kAltP);
    rig.type("5");
    rig.wire.onWrite = nullptr;
  };
  rig.receive(std::string(4000, 'z'));
  rig.run();
  EXPECT_FALSE(rig.session.state.xoffSent);
  // Discards the first burst's flow control, so that the last check sees only the second pair.
  rig.wire.takeSent();
  rig.receive(std::string(4000, 'y'));
  rig.run();
  EXPECT_EQ(rig.wire.takeSent(), "\x13\x11");
}

TEST_F(Loop, SmallBurstSendsNoFlowControl) {
  rig.receive("just a little");
  rig.run();
  EXPECT_EQ(rig.wire.takeSent(), "");
}

TEST_F(Loop, AKeyIsLookedAtAfterEveryReceivedCharacter) {
  // The key is pressed as the burst begins (when the full buffer makes the
  // program send XOFF); when it goes out, one character has been shown.
  int shownWhenSent = -1;
  rig.wire.onWrite = [&](const std::string& bytes) {
    if (bytes == "\x13") rig.keys.push('k');
    if (bytes == "k") shownWhenSent = countOnScreen('r');
  };
  rig.receive(std::string(4000, 'r'));
  rig.run();
  // The key goes out between XOFF and XON, while the burst is still being shown, and does not wait
  // for its end.
  EXPECT_EQ(rig.wire.takeSent(), "\x13k\x11");
  EXPECT_EQ(shownWhenSent, 1);
}

TEST_F(Loop, EscSendsEscapeWhenNoTransferRuns) {
  rig.typeAndRun("\x1b");
  EXPECT_EQ(rig.wire.takeSent(), "\x1b");
}

TEST_F(Loop, CursorKeysAndDelSendTheirCodes) {
  rig.pressAndRun(scan::kLeft);
  rig.pressAndRun(scan::kRight);
  rig.pressAndRun(scan::kDel);
  // Left sends 0x1d, Right 0x1c and Del 0x7f: one byte each, in the order pressed.
  EXPECT_EQ(rig.wire.takeSent(), "\x1d\x1c\x7f");
}

}  // namespace
}  // namespace zl::test
