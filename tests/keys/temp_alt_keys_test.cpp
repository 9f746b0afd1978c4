// The temporary Alt keys: the row-25 editor of Shift-Tab, the key row of
// Alt-A, and the strings Alt-1 to Alt-0 send.

#include <gtest/gtest.h>

#include "console/cp437.h"
#include "support/rig.h"

namespace zl::test {
namespace {

class TempAltKeys : public ::testing::Test {
 protected:
  void SetUp() override { rig.startClean(); }
  void shiftTab(std::string_view typed) {
    rig.press(scan::kShiftTab);
    rig.typeAndRun(typed);
  }
  std::string& altKey(int n) { return rig.session.state.tempAltKeys[n - 1]; }
  Rig rig;
};

TEST_F(TempAltKeys, ThePromptTakesADigitOnly) {
  rig.session.con.setCursor(8, 4);
  shiftTab("x");
  EXPECT_EQ(rig.row(25), "  set Alt-(1-0):  ╡");
  EXPECT_EQ(rig.sound.bells(), 2);  // the attention signal, then x
  rig.typeAndRun("3");
  EXPECT_EQ(rig.row(25), "►►►►► Alt- 3 ╞    ╡");
  EXPECT_EQ(rig.cursorCol(), 15);
  rig.typeAndRun("\x01");
  EXPECT_EQ(rig.row(25), "►►►►► Alt- 3 ╞A    ╡");
  EXPECT_EQ(rig.fg(25, 15), 15);
  rig.typeAndRun("\r");
  EXPECT_EQ(altKey(3), "\x01");
  EXPECT_EQ(rig.cursorRow(), 8);
  EXPECT_EQ(rig.cursorCol(), 4);
  EXPECT_EQ(rig.wire.takeSent(), "");
}

TEST_F(TempAltKeys, FinishedStringsAndWhatTheKeysSend) {
  struct Case {
    const char* typed;
    const char* before;
    std::string after;
  } cases[] = {
      {"ATDT555}", "", "ATDT555\r"},  // the C/R substitute is a carriage return
      {" ", "old", ""},
      {"", "old", "old"},
      {"ab\bc", "", "ac"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    altKey(2) = c.before;
    shiftTab(std::string("2") + c.typed + "\r");
    EXPECT_EQ(altKey(2), c.after);
    rig.pressAndRun(scan::kAlt1 + 1);
    EXPECT_EQ(rig.wire.takeSent(), c.after.empty() ? "" : c.after + "\r");
  }
}

TEST_F(TempAltKeys, TheLineIsServedWhileAStringIsTyped) {
  rig.session.con.setCursor(6, 1);
  shiftTab("5AB");
  // A burst that takes a while: a remote tone of a second, then text. A key
  // typed meanwhile belongs to the string, not to the line.
  rig.receive("\x85\r440\r18\r\x9f\r" + std::string("hello"));
  rig.waiter.at(rig.clock.monotonic() + seconds(0.5), [&] { rig.keys.push('C'); });
  rig.runFor(1.5);
  EXPECT_EQ(rig.row(6), "hello");
  EXPECT_EQ(rig.row(25), "►►►►► Alt- 5 ╞ABC    ╡");
  EXPECT_EQ(rig.session.state.altEditText, "ABC");
  EXPECT_EQ(rig.cursorRow(), 25);
  EXPECT_EQ(rig.cursorCol(), 18);
  rig.receive(" world");
  rig.run();
  rig.typeAndRun("D\r");
  EXPECT_EQ(rig.row(6), "hello world");
  EXPECT_EQ(altKey(5), "ABCD");
  EXPECT_EQ(rig.wire.takeSent(), "");
  // The key row now; typing goes to the line again.
  EXPECT_EQ(rig.rowRaw(25).substr(32, 8), "5ABCD   ");
  rig.typeAndRun("k");
  EXPECT_EQ(rig.wire.takeSent(), "k");
}

TEST_F(TempAltKeys, AStringOfFiftyCharactersAtMost) {
  shiftTab("1" + std::string(52, 'x'));
  EXPECT_EQ(rig.session.state.altEditText, std::string(49, 'x'));
  EXPECT_EQ(rig.rowRaw(25).substr(62), "x \xb5(max 50 chrs.) ");
  EXPECT_EQ(rig.sound.bells(), 2);
  rig.typeAndRun("\r");
  EXPECT_EQ(altKey(1), std::string(49, 'x'));
}

TEST_F(TempAltKeys, TheKeyRow) {
  rig.session.derived.line25HelpOn = true;
  rig.session.con.setCursor(3, 3);
  rig.pressAndRun(scan::kAltA);
  // All empty: the help line comes straight back.
  EXPECT_NE(rig.row(25).find("PgUp=trans"), std::string::npos) << rig.row(25);

  altKey(2) = "AT\x01Z\rX";
  altKey(10) = "abcdefgh";
  rig.pressAndRun(scan::kAltA);
  std::string row = rig.rowRaw(25);
  EXPECT_EQ(row.substr(0, 16), "1       2ATAZ}X ");
  EXPECT_EQ(row.substr(72, 7), "0abcdef");
  EXPECT_EQ(rig.bg(25, 1), 0);
  EXPECT_EQ(rig.bg(25, 2), 7);
  EXPECT_EQ(rig.fg(25, 12), 15);  // the control character, highlighted
  EXPECT_EQ(rig.bg(25, 13), 7);
  EXPECT_EQ(rig.bg(25, 80), 0);  // column 80 is not written
  EXPECT_EQ(rig.cursorRow(), 3);
  EXPECT_EQ(rig.cursorCol(), 3);
  EXPECT_EQ(rig.sound.bells(), 0);
}

}  // namespace
}  // namespace zl::test
