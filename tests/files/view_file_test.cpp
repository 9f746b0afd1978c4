// Alt-V: pages of 20 screen rows, the keys at a page, the two end lines, and
// the printer copy.

#include <gtest/gtest.h>

#include "support/rig.h"

namespace zl::test {
namespace {

std::string numberedLines(const std::string& prefix, int n) {
  std::string text;
  for (int i = 1; i <= n; ++i) text += prefix + std::to_string(i) + "\r\n";
  return text;
}

int count(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

class View : public ::testing::Test {
 protected:
  void SetUp() override { rig.startClean(); }
  void view(const std::string& name) {
    rig.press(scan::kAltV);
    rig.typeAndRun(name + "\r");
  }
  // The text of the line printed last.
  std::string lastLine() const { return rig.row(rig.cursorRow() - 1); }
  bool shows(std::string_view text) const { return rig.findRow(text) != 0; }

  Rig rig;
};

// 45 lines: rows 1-20, 21-40, then 41-45 with the rest of the page filled up
// by reads past the end (each one logged); the end comes after the next space.
TEST_F(View, PagesOfTwentyRowsAndTheEndAfterTheLastPage) {
  rig.writeFile("F.TXT", numberedLines("L", 45));
  view("f.txt");
  EXPECT_NE(rig.row(25).find("  Viewing F.TXT  Press <space> to continue  (Esc to terminate)"),
            std::string::npos);
  EXPECT_EQ(lastLine(), "L20");
  rig.typeAndRun(" ");
  EXPECT_EQ(lastLine(), "L40");
  EXPECT_FALSE(rig.fileExists("ZLK-ERR.DOC"));
  rig.typeAndRun(" ");
  EXPECT_EQ(lastLine(), "L45");
  EXPECT_FALSE(shows("End Of File"));
  EXPECT_EQ(count(rig.readFile("ZLK-ERR.DOC"), "Error # 62 occured in line 296"), 15);
  rig.typeAndRun(" ");
  EXPECT_EQ(rig.row(rig.cursorRow() - 2), "");
  EXPECT_EQ(lastLine(), "═══ End Of File F.TXT ═══");
  EXPECT_EQ(rig.row(25), "");  // the status line drawn again
  EXPECT_EQ(rig.session.transmitChannel, nullptr);
  // Back in the terminal loop.
  rig.typeAndRun("z");
  EXPECT_EQ(rig.wire.takeSent(), "z");
}

// A line of 200 characters takes 1 + 200 / 80 = 3 rows of the page.
TEST_F(View, ALongLineCountsTheRowsItTakes) {
  rig.writeFile("F.TXT", std::string(200, 'w') + "\r\n" + numberedLines("S", 30));
  view("F.TXT");
  EXPECT_EQ(lastLine(), "S17");
}

TEST_F(View, AnEmptyFileEndsAtOnce) {
  rig.writeFile("E.TXT", "");
  view("E.TXT");
  EXPECT_EQ(rig.row(2), "═════ View a File ═════");
  EXPECT_EQ(rig.row(3), "   specification:E.TXT");
  EXPECT_EQ(lastLine(), "═══ End Of File E.TXT ═══");
  EXPECT_FALSE(rig.fileExists("ZLK-ERR.DOC"));
}

TEST_F(View, OtherKeysBeepAndEscTerminates) {
  rig.writeFile("F.TXT", numberedLines("L", 30));
  view("F.TXT");
  rig.sound.clear();
  rig.typeAndRun("xq\r");
  EXPECT_EQ(rig.sound.bells(), 3);
  EXPECT_EQ(lastLine(), "L20");
  rig.typeAndRun("\x1b");
  EXPECT_EQ(lastLine(), "═══ Viewing Of File F.TXT Terminated ═══");
  EXPECT_EQ(rig.row(25), "");
}

// The copy goes to the first parallel printer whatever device printer copy
// uses; out of paper turns printer copy off and the view goes on.
TEST_F(View, PrinterCopyGoesToTheFirstPrinter) {
  rig.session.derived.printPortName = "LPT2:";
  rig.pressAndRun(scan::kCtrlPgUp);
  rig.writeFile("F.TXT", "one\r\ntwo\r\n");
  view("F.TXT");
  EXPECT_EQ(rig.printers.printed("LPT1:"), "one\r\ntwo\r\n");
  EXPECT_EQ(rig.printers.printed("LPT2:"), "");
  rig.typeAndRun(" ");
  EXPECT_TRUE(rig.session.state.printerOn);

  rig.printers.failWrite(ErrorCode::OutOfPaper);
  rig.writeFile("G.TXT", "three\r\nfour\r\n");
  view("G.TXT");
  EXPECT_NE(rig.findRow("<<CHECK PRINTER>>"), 0) << rig.screenText();
  EXPECT_FALSE(rig.session.state.printerOn);
  EXPECT_NE(rig.findRow("four"), 0);
  EXPECT_EQ(rig.printers.printed("LPT1:"), "one\r\ntwo\r\n");
}

// A failure that ends the view in the middle of a paced transmit gives the
// transmit its own file back: it goes on sending that file, not the viewed one.
TEST_F(View, AFailureThatEndsTheViewGivesATransmitItsFileBack) {
  rig.writeFile("A.TXT", "first\r\n" + std::string(300, 'a') + "\r\n");
  rig.writeFile("B.TXT", std::string(300, 'b') + "\r\n");
  rig.pressAndRun(scan::kCtrlPgUp);
  rig.printers.failWrite(ErrorCode::DeviceIoError);  // the view's printer copy
  rig.press(scan::kPgUp);
  rig.type("A.TXT=P1\r");
  rig.press(scan::kAltV);  // taken at the first line end of the transmit
  rig.type("B.TXT\r");
  rig.runFor(30);
  EXPECT_FALSE(rig.session.state.transmitActive);
  std::string sent = rig.wire.takeSent();
  EXPECT_NE(sent.find(std::string(100, 'a')), std::string::npos);
  EXPECT_EQ(sent.find('b'), std::string::npos);
  EXPECT_NE(rig.findRow("═══ End Of File A.TXT ═══"), 0) << rig.screenText();
}

}  // namespace
}  // namespace zl::test
