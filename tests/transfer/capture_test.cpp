// Receive to file: the capture inside the terminal loop.

#include <gtest/gtest.h>

#include "console/cp437.h"
#include "support/file_size_limit.h"
#include "support/rig.h"

namespace zl::test {
namespace {

// Each test starts from a running rig whose start-up output has been drained from the wire, so
// later checks on sent bytes see only what the test itself caused.
class Capture : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.start();
    rig.wire.takeSent();
  }
  // PgDn asks for the file, the carriage return ends the specification, and the run leaves the
  // capture open and waiting for data.
  void begin(const std::string& spec) {
    rig.press(scan::kPgDn);
    rig.type(spec + "\r");
    rig.run();
  }
  bool shows(std::string_view text) const { return rig.findRow(text) != 0; }

  Rig rig;
};

TEST_F(Capture, AppendsWhatTheLoopKeepsUntilPgDn) {
  rig.writeFile("CAP.TXT", "OLD\r\n");
  rig.session.state.stripCount = 1;
  rig.session.state.stripChars = {"x", "", ""};
  begin("cap.txt");
  // The 46 columns are 12 of name field, 17 blanks and the 17 of the Esc hint.
  EXPECT_EQ(rig.rowRaw(25).substr(1, 46),
            " Rcv=CAP.TXT" + std::string(17, ' ') + "Esc to Terminate ");
  EXPECT_TRUE(rig.session.state.captureActive);
  // The explicit length of 8 is needed because the data holds a NUL, which would otherwise end the
  // string after "ab". The bytes are a, b, NUL, x, c, CR, LF and BEL; the NUL and the stripped x
  // are missing from the file, while the BEL is kept.
  rig.receive(std::string("ab\0xc\r\n\x07", 8));
  rig.run();
  rig.pressAndRun(scan::kPgDn);
  EXPECT_FALSE(rig.session.state.captureActive);
  EXPECT_TRUE(shows("═══ Receipt Of File CAP.TXT Terminated ═══"));
  EXPECT_EQ(rig.readFile("CAP.TXT"), "OLD\r\nabc\r\n\x07");
  EXPECT_EQ(rig.session.capture, nullptr);
  EXPECT_NE(rig.row(25).substr(0, 4), "►");  // the status line is back to normal
}

TEST_F(Capture, EscStopsAndMessagesTellTheRemote) {
  rig.session.state.messagesOn = true;
  begin("CAP.TXT");
  EXPECT_EQ(rig.wire.takeSent(), "\x07\r" + cp("═══ Ready To Receive ═══") + "\r");
  rig.receive("text");
  rig.run();
  rig.typeAndRun("\x1b");
  EXPECT_EQ(rig.wire.takeSent(), "\x07\r" + cp("═══ File Received ═══") + "\r");
  EXPECT_TRUE(shows("═══ Receipt Of File CAP.TXT Terminated ═══"));
  EXPECT_EQ(rig.readFile("CAP.TXT"), "text");
}

TEST_F(Capture, FullDiskKeepsWhatWasWrittenAndStops) {
  rig.files.failWritesAfter("CAP.TXT", 5, ErrorCode::DiskFull);
  begin("CAP.TXT");
  rig.receive("0123456789");
  rig.run();
  int full = rig.findRow("═══ DISK IS FULL ═══");
  ASSERT_NE(full, 0) << rig.screenText();
  // The row just above the message ends at the last character that was written, so "56789" is
  // neither on the disk nor on the screen.
  EXPECT_EQ(rig.row(full - 1), "01234");
  // findRow gives 0 for text that is absent, so this fails for a missing message as well as for a
  // wrong order.
  EXPECT_GT(rig.findRow("═══ Receipt Of File CAP.TXT Terminated ═══"), full);
  EXPECT_FALSE(rig.session.state.captureActive);
  EXPECT_EQ(rig.readFile("CAP.TXT"), "01234");
  EXPECT_NE(rig.readFile("ZLK-ERR.DOC").find("Error # 61 occured in line 110"), std::string::npos);
}

TEST_F(Capture, WhatABurstBroughtIsOnTheDiskBeforeTheProgramWaits) {
  begin("CAP.TXT");
  rig.receive("first ");
  rig.run();
  // The capture is still open here, so the text must have reached the file without the help of a
  // close.
  EXPECT_EQ(rig.readFile("CAP.TXT"), "first ");
  rig.receive("second");
  rig.run();
  EXPECT_EQ(rig.readFile("CAP.TXT"), "first second");
  EXPECT_TRUE(rig.session.state.captureActive);
}

// The disk fills as the burst's characters are written out together.
TEST_F(Capture, DiskFullAtTheBurstsEndKeepsWhatFitAndStops) {
  std::string text;
  // Ten lines of 8 bytes and 25 of 9 make 305 bytes, well past the limit of 200.
  for (int i = 0; text.size() < 300; ++i) text += "line " + std::to_string(i) + "\r\n";
  begin("CAP.TXT");
  {
    FileSizeLimit full(200);
    rig.receive(text);
    rig.run();
  }
  int full = rig.findRow("═══ DISK IS FULL ═══");
  ASSERT_NE(full, 0) << rig.screenText();
  // One burst leaves many bytes unwritten, yet the failure may be reported on one row only.
  int shown = 0;
  for (int r = 1; r <= 25; ++r)
    shown += rig.row(r).find("═══ DISK IS FULL ═══") != std::string::npos;
  EXPECT_EQ(shown, 1) << rig.screenText();
  EXPECT_GT(rig.findRow("═══ Receipt Of File CAP.TXT Terminated ═══"), full);
  EXPECT_FALSE(rig.session.state.captureActive);
  EXPECT_EQ(rig.readFile("CAP.TXT"), text.substr(0, 200));
  EXPECT_NE(rig.readFile("ZLK-ERR.DOC").find("Error # 61 occured in line 110"), std::string::npos);
}

}  // namespace
}  // namespace zl::test
