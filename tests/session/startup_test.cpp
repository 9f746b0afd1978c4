// Start-up, from an empty directory to the first pass of the terminal loop.

#include <gtest/gtest.h>

#include "console/cp437.h"
#include "keys/function_key_file.h"
#include "session/core/apply_settings.h"
#include "session/core/settings_file.h"
#include "support/rig.h"

namespace zl::test {
namespace {

// Runs start-up against a simulated machine and checks what it leaves behind on the screen, the
// serial line, the disk and in the session. A test first puts files, line behaviour or failures in
// place, because start() takes the program as far as it can go: to the terminal, to a prompt or to
// its exit. Where start-up stops at the correction prompt, a typed key lets it go on. The helper
// builds a settings file from the template with one value changed, so that what differs from a
// plain start comes from that value. One test skips start-up and calls applySettings directly.
std::string settingsWith(int setting, const std::string& value) {
  SessionSettings s;
  s.value(setting) = value;
  return formatSettingsFile(s);
}

TEST(Startup, EmptyDirectoryGetsTheTemplateAndATerminal) {
  Rig rig;
  rig.start();
  EXPECT_EQ(rig.readFile("ra-comm.def"), formatSettingsFile(SessionSettings()));
  // Fatal on a wrong count, because the next lines index opens[0].
  ASSERT_EQ(rig.wire.opens.size(), 1u);
  EXPECT_EQ(rig.wire.opens[0].port, "COM1:");
  EXPECT_EQ(rig.wire.opens[0].line.baud, 1200);
  EXPECT_TRUE(rig.wire.opens[0].ctsWaitMs.has_value());
  EXPECT_TRUE(rig.wire.opens[0].dsrWaitMs.has_value());
  EXPECT_EQ(rig.session.state.portOpenString, "COM1:1200,N,8,1,CS,DS");
  EXPECT_EQ(rig.wire.takeSent(), "\r");  // the empty modem init
  EXPECT_EQ(rig.row(20), "═══ Proceed ...");
  EXPECT_EQ(rig.cursorRow(), 21);
  EXPECT_NE(rig.findRow("Z E P H - L I N K"), 0) << rig.screenText();
  EXPECT_EQ(rig.row(25), "");
  // The function key file: a header and 40 empty keys.
  std::string keys = rig.readFile("ra-comm.key");
  ASSERT_EQ(keys.size(), 41u * 128);
  EXPECT_EQ(keys.substr(0, 10), "INITIALIII");
  EXPECT_EQ(rig.session.state.currentDrive, "C:");
  EXPECT_EQ(rig.session.state.currentDir, "\\");
}

TEST(Startup, DrainsTheModemAnswerBeforeTheBanner) {
  Rig rig;
  rig.writeFile("ra-comm.def", settingsWith(kModemInit, "ATZ"));
  // The hook must be in place before start(), which sends the modem init. It answers in two parts:
  // the echo and OK at once, "late" half a second afterwards. Start-up therefore has to keep
  // draining after the first bytes, or "late" would turn up on the screen.
  rig.wire.onWrite = [&](const std::string& bytes) {
    if (bytes == "ATZ\r") {
      rig.wire.receive("ATZ\r\nOK\r\n");
      rig.receiveLater(0.5, "late");
    }
  };
  rig.start();
  EXPECT_EQ(rig.wire.takeSent(), "ATZ\r");
  EXPECT_TRUE(rig.wire.incoming.empty());
  // findRow gives 0 when no row holds the text; rows count from 1.
  EXPECT_EQ(rig.findRow("OK"), 0);
  EXPECT_EQ(rig.findRow("late"), 0);
  EXPECT_EQ(rig.session.state.bufferSize, 4096u);
}

// A line that never goes quiet (a console printing its log) gets the
// terminal after a few seconds of draining instead of holding the start-up.
TEST(Startup, ALineThatKeepsTalkingDoesNotHoldTheStartUp) {
  Rig rig;
  rig.wire.onWrite = [&](const std::string& bytes) {
    // With the template's empty modem init, the lone carriage return is what start-up sends, so it
    // marks the moment the line starts talking.
    if (bytes != "\r") return;
    rig.wire.receive("log line\r\n");
    // i runs from 1 to 119, so a line comes every half second from 0.5 to 59.5 seconds. Waiting
    // for silence would take about a minute, far over the 10 seconds allowed below.
    for (int i = 1; i < 120; ++i) rig.receiveLater(0.5 * i, "log line\r\n");
  };
  rig.start();
  EXPECT_LT(rig.now(), 10);
  EXPECT_NE(rig.findRow("═══ Proceed ..."), 0) << rig.screenText();
  EXPECT_EQ(rig.session.state.bufferSize, 4096u);
  // The drained lines are gone, but about four more arrive in these two seconds, and the terminal
  // must show them.
  rig.runFor(2);
  EXPECT_NE(rig.findRow("log line"), 0) << rig.screenText();
}

TEST(Startup, SettingsAreNormalisedAndWrittenBackAtTheNextWrite) {
  SessionSettings stored;
  // Codes outside the character range, 300 and -1, become 0; 65 is kept.
  stored.value(kStrip1) = "300";
  stored.value(kStrip2) = "-1";
  stored.value(kStrip3) = "65";
  stored.value(kEcho) = "y";
  stored.value(kMessages) = "X";
  stored.value(kLine25Help) = "x";
  stored.value(kConnectPrompt) = "connect";
  stored.value(kCommPort) = "COM2:";
  Rig rig;
  rig.writeFile("ra-comm.def", formatSettingsFile(stored));
  rig.start();
  const SessionSettings& s = rig.session.settings;
  EXPECT_EQ(s.value(kStrip1), "0");
  EXPECT_EQ(s.value(kStrip2), "0");
  EXPECT_EQ(s.value(kStrip3), "65");
  // Counts the entries that are not 0, wherever they stand: here only the third one is set, and
  // the count is 1, not 3.
  EXPECT_EQ(rig.session.state.stripCount, 1);
  EXPECT_EQ(s.value(kEcho), "Y");
  EXPECT_TRUE(rig.session.state.echoOn);
  EXPECT_EQ(s.value(kMessages), "N");
  EXPECT_EQ(s.value(kLine25Help), "X");
  EXPECT_TRUE(rig.session.derived.line25HelpOn);
  EXPECT_EQ(rig.session.derived.connectText, "connect");  // upper case from the next apply
  EXPECT_EQ(s.value(kConnectPrompt), "CONNECT");
  // COM2 has its registers at base 0x2F8: modem status at +6 gives 0x2FE, line control at +3 gives
  // 0x2FB and line status at +5 gives 0x2FD.
  EXPECT_EQ(rig.session.derived.msrPort, 0x2FE);
  EXPECT_EQ(rig.session.derived.lcrPort, 0x2FB);
  EXPECT_EQ(rig.session.derived.lsrPort, 0x2FD);
  // The file itself is left as it was until the next write.
  EXPECT_EQ(rig.readFile("ra-comm.def"), formatSettingsFile(stored));
  EXPECT_NE(rig.row(25).find("PgUp=trans"), std::string::npos);
}

TEST(ApplySettings, LineParametersAsTheSettingsWriteThem) {
  // The port opens with the texts as written; the numbers in force are what
  // it opened with. A text it refuses gives way to the template's.
  struct Case {
    const char* baud;
    const char* dataBits;
    // Keeps the settings' own spelling, while inForce holds the numbers read from it: " 2400" and
    // "08" open as " 2400,N,08" but count as 2400 and 8. Of "fast" and "7" only the baud rate is
    // replaced, by 1200.
    const char* openString;
    const char* inForce;
    std::size_t opens;
  } cases[] = {
      {"2400", "7", "COM1:2400,N,7,1,CS,DS", "2400,N,7,1", 1},
      {" 2400", "08", "COM1: 2400,N,08,1,CS,DS", "2400,N,8,1", 1},
      {"fast", "7", "COM1:1200,N,7,1,CS,DS", "1200,N,7,1", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.baud);
    SessionSettings stored;
    stored.value(kBaudRate) = c.baud;
    stored.value(kDataBits) = c.dataBits;
    Rig rig;
    rig.writeFile("ra-comm.def", formatSettingsFile(stored));
    rig.start();
    EXPECT_EQ(rig.session.state.portOpenString, c.openString);
    EXPECT_EQ(rig.session.state.comm.text(), c.inForce);
    // A refused text leaves no extra open behind: "fast" also ends with one.
    EXPECT_EQ(rig.wire.opens.size(), c.opens);
  }
}

// The drive is itself a setting, so the settings file has to be found before the drive is known
// and gets no prefix.
TEST(ApplySettings, DefaultDriveGoesInFrontOfTheProgramsFilesButTheSettings) {
  struct Case {
    const char* drive;
    const char* dump;
    const char* dumpPath;
  } cases[] = {
      {"", "SCRNDUMP.ZLK", "SCRNDUMP.ZLK"},
      {"B:", "DUMP.TXT", "B:DUMP.TXT"},
      {"B:", "A:DUMP.TXT", "A:DUMP.TXT"},
  };
  for (const Case& c : cases) {
    Rig rig;
    rig.session.settings.value(kDefaultDrive) = c.drive;
    rig.session.settings.value(kScreendumpFile) = c.dump;
    // Called without start(), so the derived paths come from the two values set above and the
    // template, not from a file.
    applySettings(rig.session);
    const Derived& d = rig.session.derived;
    // A name that already carries a drive keeps it: with B: as default, DUMP.TXT becomes
    // B:DUMP.TXT, but A:DUMP.TXT stays.
    EXPECT_EQ(d.screendumpPath, c.dumpPath);
    EXPECT_EQ(d.keyFilePath, std::string(c.drive) + "ra-comm.key");
    EXPECT_EQ(d.dirFilePath, std::string(c.drive) + "ra-comm.dir");
    EXPECT_EQ(d.errorLogPath, std::string(c.drive) + "ZLK-ERR.DOC");
    EXPECT_EQ(d.defFilePath, "ra-comm.def");  // where start-up reads it
  }
}

TEST(Startup, DamagedSettingsFileIsReplacedByTheTemplate) {
  // Two kinds of damage: a wrong first line, and a right first line followed by an entry that
  // breaks off before its value.
  for (std::string damaged : {std::string("X\r\n"), std::string("\"INITIALIII\"\r\n\"Baud\"")}) {
    Rig rig;
    rig.writeFile("ra-comm.def", damaged);
    rig.start();
    EXPECT_EQ(rig.readFile("ra-comm.def"), formatSettingsFile(SessionSettings()));
    EXPECT_FALSE(rig.fileExists("ZLK-ERR.DOC"));  // reading the settings is not logged
  }
}

TEST(Startup, MissingSerialDeviceEndsTheProgram) {
  Rig rig;
  rig.wire.present = false;
  rig.start();
  EXPECT_TRUE(rig.finished());
  EXPECT_EQ(rig.exitStatus(), 1);
  EXPECT_NE(rig.findRow("*** This program requires that you have a serial port."), 0);
  EXPECT_NE(rig.findRow("Returning to DOS ..."), 0);
  EXPECT_EQ(rig.sound.bells(), 1);
  std::string log = rig.readFile("ZLK-ERR.DOC");
  // The search text starts after the date and time that head a log entry.
  EXPECT_NE(log.find(" Error # 68 occured in line 50 on C:\\ def="), std::string::npos) << log;
}

TEST(Startup, UnwritableDirectoryAsksForACorrectionAndGoesOn) {
  Rig rig;
  rig.files.failNext(FsOp::Open, "ra-comm.def", ErrorCode::WriteProtected);
  rig.files.failNext(FsOp::Open, "ra-comm.def", ErrorCode::WriteProtected);
  rig.start();
  EXPECT_NE(rig.findRow("═══ Can't read/write file in the default drive."), 0) << rig.screenText();
  EXPECT_NE(rig.findRow("Correct and hit any key to resume.."), 0);
  // The prompt holds start-up before the port is opened; the one open counted below follows the
  // key.
  EXPECT_TRUE(rig.wire.opens.empty());
  rig.typeAndRun(" ");
  // The template is in force for this run.
  EXPECT_EQ(rig.session.state.portOpenString, "COM1:1200,N,8,1,CS,DS");
  EXPECT_EQ(rig.wire.opens.size(), 1u);
  EXPECT_NE(rig.findRow("═══ Proceed ..."), 0);
}

TEST(Startup, FunctionKeyFileFailureResumesAtTheKeyStep) {
  Rig rig;
  rig.files.failNext(FsOp::Open, "ra-comm.key", ErrorCode::DiskNotReady);
  rig.start();
  EXPECT_NE(rig.findRow("Correct and hit any key to resume.."), 0);
  rig.typeAndRun("x");
  // The screen was cleared and the steps from the function keys repeated:
  // the banner is gone; the first proceed line still goes to row 20.
  EXPECT_EQ(rig.findRow("Z E P H"), 0);
  EXPECT_EQ(rig.row(20), "═══ Proceed ...");
  // Going back to the key step must not open the port a second time.
  EXPECT_EQ(rig.wire.opens.size(), 1u);
  std::string log = rig.readFile("ZLK-ERR.DOC");
  EXPECT_EQ(log, "");  // the function key step is not logged
}

TEST(Startup, ErrorLogEntryHasItsTwoLines) {
  Rig rig;
  rig.files.failNext(FsOp::Open, "ra-comm.key", ErrorCode::TooManyFiles);
  rig.start();
  // Answers the correction prompt, so that the terminal loop runs and the next key goes to the
  // line.
  rig.typeAndRun("x");
  // A failure elsewhere is logged: the port opened with a device timeout.
  rig.wire.failNextWrite = ErrorCode::DeviceTimeout;
  // Sending this key is the write that fails.
  rig.typeAndRun("a");
  std::string log = rig.readFile("ZLK-ERR.DOC");
  // The whole file is compared, so the earlier key file failure must have left no entry; 24 is the
  // number logged for the device timeout.
  EXPECT_EQ(log,
            "12-22-2026 10:00:00 Error # 24 occured in line 100 on C:\\ def=\r\n"
            " 248 120 47 128 0 3 80\r\n")
      << log;
}

}  // namespace
}  // namespace zl::test

namespace zl::test {
namespace {

TEST(Startup, FunctionKeysComeFromTheKeyFile) {
  std::string file = keyHeaderRecord();
  for (int i = 1; i <= 40; ++i) {
    // Three keys get text: the first, the last with 126 characters in its 128-byte record, and
    // number 21 with a carriage return inside, which must not end the string early.
    std::string text = i == 1    ? "ATZ"
                       : i == 40 ? std::string(126, 'k')
                       : i == 21 ? "two\rlines"
                                 : "";
    file += keyRecord(text);
  }
  Rig rig;
  rig.writeFile("ra-comm.key", file);
  rig.start();
  // Drops the modem init, so that the comparisons below see the keys' strings alone.
  rig.wire.takeSent();
  rig.pressAndRun(scan::kF1);
  EXPECT_EQ(rig.wire.takeSent(), "ATZ\r");
  // Ctrl-F1 is key 31, so nine further is key 40, the last record.
  rig.pressAndRun(scan::kCtrlF1 + 9);
  EXPECT_EQ(rig.wire.takeSent(), std::string(126, 'k') + "\r");
  rig.pressAndRun(scan::kShiftF1);
  EXPECT_EQ(rig.wire.takeSent(), "two\rlines\r");
  rig.pressAndRun(scan::kF1 + 1);
  // An empty key sends nothing at all, not even the carriage return that follows the other
  // strings.
  EXPECT_EQ(rig.wire.takeSent(), "");
  EXPECT_EQ(rig.readFile("ra-comm.key"), file);  // a good file is left as it is
}

TEST(Startup, ForeignKeyFileIsRewrittenWithEmptyKeys) {
  Rig rig;
  rig.writeFile("ra-comm.key", std::string(300, 'x'));
  rig.start();
  std::string keys = rig.readFile("ra-comm.key");
  // Must be fatal: substr(128, 128) throws when the file has fewer than 128 bytes.
  ASSERT_GE(keys.size(), 41u * 128);
  EXPECT_EQ(keys.substr(0, 10), "INITIALIII");
  EXPECT_EQ(keys.substr(128, 128), keyRecord(""));
}

}  // namespace
}  // namespace zl::test
