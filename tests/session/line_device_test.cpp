// The serial device as the user meets it: refused at start-up, and gone
// away while the program runs (a USB adapter unplugged) and back.

#include <gtest/gtest.h>

#include "console/control_codes.h"
#include "session/core/settings_file.h"
#include "support/rig.h"
#include "transfer/xmodem_frame.h"

namespace zl::test {
namespace {

// What the device layer tells of the refusal (who holds a locked line)
// reaches the user's screen once the program's screen is gone.
TEST(LineRefused, TheRefusalIsToldAtTheEnd) {
  Rig rig;
  rig.wire.present = false;
  rig.wire.refusal = "COM1 is locked by process 1234 (minicom)";
  rig.start();
  EXPECT_TRUE(rig.finished());
  EXPECT_EQ(rig.exitMessage(),
            "ZEPH-LINK could not open its serial port \"COM1:\" (COM1 is locked by process 1234 "
            "(minicom)).");
}

// Gone and back: reported once, the program goes on, and the device is
// opened again when it is there.
constexpr const char* kGone = "═══ The serial device /dev/pts/77 is gone; waiting for it ...";
constexpr const char* kBack = "═══ The serial device /dev/pts/77 is back";

class LineGone : public ::testing::Test {
 protected:
  void SetUp() override {
    SessionSettings settings;
    settings.value(kCommPort) = "/dev/pts/77";
    rig.writeFile("ra-comm.def", formatSettingsFile(settings));
    rig.startClean();
  }
  int rowsShowing(std::string_view text) const {
    int n = 0;
    for (int r = 1; r <= ScreenModel::kRows; ++r) n += rig.row(r).find(text) != std::string::npos;
    return n;
  }
  void unplug() {
    rig.wire.unplug();
    rig.runFor(1);
  }

  Rig rig;
};

TEST_F(LineGone, ReportedOnceKeysWorkAndTheDeviceIsOpenedAgainWhenBack) {
  unplug();
  rig.runFor(30);
  EXPECT_EQ(rowsShowing(kGone), 1) << rig.screenText();
  std::string log = rig.readFile("ZLK-ERR.DOC");
  EXPECT_NE(log.find("Error # 57 occured in line 100"), std::string::npos);
  EXPECT_EQ(log.find("Error #", log.find("Error #") + 1), std::string::npos) << log;
  // Keys are served; what is typed meanwhile goes nowhere.
  rig.typeAndRun("a");
  EXPECT_EQ(rig.wire.takeSent(), "");
  EXPECT_FALSE(rig.finished());
  // Looked for once a second, not in a busy loop.
  int tries = rig.wire.openAttempts;
  rig.runFor(10);
  EXPECT_LE(rig.wire.openAttempts - tries, 11);

  rig.wire.plugIn();
  rig.runFor(1.5);
  EXPECT_EQ(rig.wire.opens.size(), 2u);
  EXPECT_EQ(rowsShowing(kBack), 1) << rig.screenText();
  rig.typeAndRun("b");
  EXPECT_EQ(rig.wire.takeSent(), "b");
  rig.receive("still here");
  rig.run();
  EXPECT_NE(rig.findRow("still here"), 0);
  EXPECT_TRUE(rig.wire.dtr);
}

// Commands that reopen the line (hangup here) keep waiting for the device
// rather than ending the program; Alt-X leaves.
TEST_F(LineGone, ReopeningWaitsOnAndAltXLeaves) {
  unplug();
  rig.pressAndRun(scan::kAltH);
  EXPECT_FALSE(rig.finished()) << rig.screenText();
  rig.wire.plugIn();
  rig.runFor(1.5);
  EXPECT_EQ(rowsShowing(kBack), 1) << rig.screenText();
  rig.wire.unplug();
  rig.runFor(1);
  rig.pressAndRun(scan::kAltX);
  rig.typeAndRun("y");
  EXPECT_TRUE(rig.finished());
  EXPECT_EQ(rig.exitStatus(), 0);
}

// A wait for keys alone (a prompt, here PgDn's) still looks for the device,
// so that the line is taken back, locks and all, as soon as it is there,
// not only after the next key.
TEST_F(LineGone, TheDeviceIsLookedForWhileAPromptWaits) {
  rig.pressAndRun(scan::kPgDn);
  ASSERT_NE(rig.findRow("specification:"), 0) << rig.screenText();
  unplug();
  rig.runFor(3);
  rig.wire.plugIn();
  rig.runFor(1.5);
  EXPECT_EQ(rig.wire.opens.size(), 2u);
  EXPECT_TRUE(rig.wire.open);
  rig.typeAndRun("\r");
  rig.wire.takeSent();
  rig.typeAndRun("b");
  EXPECT_EQ(rig.wire.takeSent(), "b");
}

// A device that goes and comes back while a prompt or a menu waits for a
// key is told as gone and back once the key has been answered: what the
// remote sent meanwhile is lost, and the user should know why.
TEST_F(LineGone, GoneAndBackDuringAWaitForAKeyIsTold) {
  struct Case {
    std::uint8_t command;
    const char* waiting;  // shown while the key is awaited
    const char* answer;
  } cases[] = {{scan::kPgDn, "specification:", "\r"}, {scan::kAltP, "Choose:", "x"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.waiting);
    rig.session.con.clearScreen();
    rig.pressAndRun(c.command);
    ASSERT_NE(rig.findRow(c.waiting), 0) << rig.screenText();
    unplug();
    rig.wire.plugIn();
    rig.runFor(1.5);
    rig.typeAndRun(c.answer);
    rig.runFor(1);
    int gone = rig.findRow(kGone), back = rig.findRow(kBack);
    EXPECT_NE(gone, 0) << rig.screenText();
    EXPECT_GT(back, gone) << rig.screenText();
    EXPECT_EQ(rowsShowing(kBack), 1);
    rig.wire.takeSent();
    rig.typeAndRun("b");
    EXPECT_EQ(rig.wire.takeSent(), "b");
  }
}

// During an XMODEM receive the start wait goes on: when the device is back
// before it gives up, its NAK reaches the sender and the transfer ends well.
TEST_F(LineGone, AnXmodemReceiveGoesOnWhenTheDeviceIsBackInTime) {
  rig.press(scan::kPgDn);
  rig.typeAndRun("RX.BIN=X\r");
  ASSERT_EQ(rig.wire.takeSent(), std::string(1, kNak));
  rig.receive(buildXmodemFrame(1, std::string(128, 'a')));
  rig.run();
  ASSERT_EQ(rig.wire.takeSent(), std::string(1, kAck));
  unplug();
  EXPECT_EQ(rowsShowing(kGone), 1) << rig.screenText();
  rig.wire.plugIn();
  rig.runFor(12);
  EXPECT_EQ(rig.wire.takeSent(), std::string(1, kNak));
  rig.receive(buildXmodemFrame(2, std::string(128, 'b')));
  rig.run();
  EXPECT_EQ(rig.wire.takeSent(), std::string(1, kAck));
  rig.receive(std::string(1, kEot));
  rig.runFor(4.1);
  EXPECT_NE(rig.findRow("***End of File - verified"), 0) << rig.screenText();
  EXPECT_EQ(rig.readFile("RX.BIN"), std::string(128, 'a') + std::string(128, 'b'));
}

// An upload whose device goes away ends as stopped: the rest of the file
// would go nowhere, and "End Of File" would tell the user it was sent.
TEST_F(LineGone, AnUploadEndsAsStoppedWhenTheDeviceGoes) {
  rig.writeFile("BIG.BIN", std::string(20000, 'x'));
  rig.wire.room = 1000;
  rig.press(scan::kPgUp);
  rig.typeAndRun("BIG.BIN=B\r");
  ASSERT_TRUE(rig.session.state.transmitActive);
  unplug();
  rig.runFor(2);
  EXPECT_FALSE(rig.session.state.transmitActive);
  EXPECT_NE(rig.findRow("═══ Transmission Of File BIG.BIN Terminated ═══"), 0) << rig.screenText();
  EXPECT_EQ(rig.findRow("═══ End Of File"), 0);
  EXPECT_EQ(rowsShowing(kGone), 1);
}

}  // namespace
}  // namespace zl::test
