// Failures of the line and of the settings file, and the handler's answers.

#include <gtest/gtest.h>

#include "session/core/settings_file.h"
#include "session/core/settings_loader.h"
#include "support/rig.h"

namespace zl::test {
namespace {

class Failures : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.startClean();
    rig.session.con.setCursor(5, 1);
  }
  Rig rig;
};

TEST_F(Failures, ReceiveBufferOverflowSendsXoffAndDiscards) {
  rig.pressAndRun(scan::kCtrlPgUp);
  rig.session.con.setCursor(5, 1);
  rig.wire.failNextRead = ErrorCode::CommBufferOverflow;
  rig.receive(std::string(100, 'o'));
  rig.run();
  EXPECT_EQ(rig.wire.takeSent().substr(0, 1), "\x13");
  EXPECT_NE(rig.findRow("<<OVERFLOW>><<PRINTOUT OFF>>"), 0) << rig.screenText();
  EXPECT_FALSE(rig.session.state.printerOn);
  // 80 of the waiting bytes were thrown away, the rest shown.
  EXPECT_EQ(rig.findRow(std::string(21, 'o')), 0);
  EXPECT_NE(rig.findRow(std::string(20, 'o')), 0);
  EXPECT_NE(rig.readFile("ZLK-ERR.DOC").find("Error # 69 occured in line 100"), std::string::npos);
}

TEST_F(Failures, DeviceTimeoutOnTheLineAsksToCheckTheModem) {
  rig.wire.failNextWrite = ErrorCode::DeviceTimeout;
  rig.typeAndRun("a");
  EXPECT_EQ(rig.row(5), "<<TIMEOUT>><<CHECK MODEM>>");
  rig.typeAndRun("b");
  EXPECT_EQ(rig.wire.takeSent(), "b");
}

TEST_F(Failures, SerialIoErrorOutsideTransfersPausesAndGoesOn) {
  rig.wire.failNextWrite = ErrorCode::DeviceIoError;
  double t0 = rig.now();
  rig.typeAndRun("a");
  EXPECT_GT(rig.now(), t0);
  EXPECT_EQ(rig.row(5), "");
  EXPECT_FALSE(rig.fileExists("ZLK-ERR.DOC"));  // handled before the log step
  rig.typeAndRun("b");
  EXPECT_EQ(rig.wire.takeSent(), "b");
}

// A device that keeps failing, as one that has gone away: the handler's pause
// does not read the line, so the failure that comes meanwhile is not thrown
// inside the handler. The next read after the pause meets it and is handled.
TEST_F(Failures, TheDeviceErrorPauseLeavesTheLineAlone) {
  Duration t = rig.clock.monotonic();
  std::size_t unreadInThePause = 0;
  rig.waiter.at(t + seconds(0.1), [&] {
    rig.wire.failNextRead = ErrorCode::DeviceIoError;
    rig.wire.receive("late");
  });
  rig.waiter.at(t + seconds(0.3), [&] { unreadInThePause = rig.wire.incoming.size(); });
  rig.wire.failNextRead = ErrorCode::DeviceIoError;
  rig.receive("x");
  rig.run();
  EXPECT_EQ(unreadInThePause, 5u);
  EXPECT_FALSE(rig.finished());
  EXPECT_EQ(rig.row(5), "xlate");
}

// The XOFF of an overflow cannot be sent: that effect is left out, the rest
// of the case runs and the program goes on.
TEST_F(Failures, AFailureWhileHandlingOneIsLeftOut) {
  rig.wire.failNextRead = ErrorCode::CommBufferOverflow;
  rig.wire.failNextWrite = ErrorCode::DeviceIoError;
  rig.receive(std::string(100, 'o'));
  rig.run();
  EXPECT_EQ(rig.row(5).substr(0, 12), "<<OVERFLOW>>");
  EXPECT_FALSE(rig.session.state.xoffSent);
  EXPECT_EQ(rig.wire.takeSent(), "");
  EXPECT_NE(rig.findRow(std::string(20, 'o')), 0);  // what was not dropped
  rig.typeAndRun("b");
  EXPECT_EQ(rig.wire.takeSent(), "b");
}

TEST_F(Failures, UnknownFailureShowsTheFallbackReportAndEnds) {
  rig.wire.failNextWrite = ErrorCode::DiskMediaError;
  rig.typeAndRun("a");
  EXPECT_TRUE(rig.finished());
  EXPECT_EQ(rig.exitStatus(), 2);
  EXPECT_EQ(rig.row(5), "<<PROGRAM ERR  72 occured at line number  100>>");
  auto tones = rig.sound.tones();
  ASSERT_EQ(tones.size(), 2u);
  EXPECT_EQ(tones[0].hz, 80);
  EXPECT_EQ(tones[1].hz, 55);
  EXPECT_EQ(rig.exitMessage(), "Disk-media error in line 100");
}

TEST_F(Failures, AFailingLogIsIgnored) {
  rig.files.failEvery(FsOp::Open, "ZLK-ERR.DOC", ErrorCode::WriteProtected);
  rig.wire.failNextWrite = ErrorCode::DeviceTimeout;
  rig.typeAndRun("a");
  EXPECT_EQ(rig.row(5), "<<TIMEOUT>><<CHECK MODEM>>");
  EXPECT_FALSE(rig.finished());
}

TEST_F(Failures, IllegalFunctionCallResumesAtTheLoopTopWithNoMessage) {
  rig.wire.failNextWrite = ErrorCode::IllegalFunction;
  rig.typeAndRun("a");
  EXPECT_EQ(rig.row(5), "");
  EXPECT_EQ(rig.sound.bells(), 0);
  rig.typeAndRun("b");
  EXPECT_EQ(rig.wire.takeSent(), "b");
}

TEST(PrinterSettings, ARefusedPrinterWidthIsSkippedAndApplyingGoesOn) {
  SessionSettings stored;
  stored.value(kPrintWidth) = "999";
  stored.value(kModemInit) = "ATZ";
  Rig rig;
  rig.writeFile("ra-comm.def", formatSettingsFile(stored));
  rig.start();
  EXPECT_EQ(rig.printers.width("LPT1:"), 80);             // the step was left out
  EXPECT_EQ(rig.session.derived.modemInitLine, "ATZ\r");  // and the rest applied
  EXPECT_NE(rig.readFile("ZLK-ERR.DOC").find("Error # 5 occured in line 570"), std::string::npos);
  EXPECT_FALSE(rig.finished());
}

TEST(ErrorLog, NoEntryWhenTheCrSubstituteIsAnExclamationMark) {
  SessionSettings stored;
  stored.value(kCrSubst) = "!";
  Rig rig;
  rig.writeFile("ra-comm.def", formatSettingsFile(stored));
  rig.start();
  rig.wire.failNextWrite = ErrorCode::DeviceTimeout;
  rig.typeAndRun("a");
  EXPECT_NE(rig.findRow("<<TIMEOUT>><<CHECK MODEM>>"), 0);
  EXPECT_FALSE(rig.fileExists("ZLK-ERR.DOC"));
}

TEST(SettingsQuotes, ADoubleQuoteInAKeyOrValueCannotDestroyTheFile) {
  // An unquoted item may hold a double quote, so such a key is read; the
  // writer must not turn it into a file that the next start throws away.
  std::string file = formatSettingsFile(SessionSettings());
  std::size_t key = file.find("\"Echo\"");
  file.replace(key, 6, "Ec\"ho");
  Rig rig;
  rig.writeFile("ra-comm.def", file);
  rig.start();
  ASSERT_EQ(rig.session.settings.key(kEcho), "Ec\"ho");
  rig.session.settings.value(kModemInit) = "AT\"X";
  writeSettingsFile(rig.session);
  SessionSettings back;
  ASSERT_EQ(parseSettingsFile(rig.readFile("ra-comm.def"), back), SettingsParse::Ok);
  EXPECT_EQ(back.key(kEcho), "Ec'ho");
  EXPECT_EQ(back.value(kModemInit), "AT'X");
  EXPECT_EQ(back.value(kCrSubst), "}");
}

}  // namespace
}  // namespace zl::test
