// Every case of the error handler, in the order it tests them, with the
// platform made to fail: what the user sees, where the program goes on, and
// the error log's two lines (or that nothing is logged).
//
// The rows that belong to one command (WMODEM, dialing, the screen dump, the
// settings write of the defaults command) run the decision and act() here,
// on the program's side of a started rig with the session's own facts; the
// command's own tests make the platform fail under it end to end
// (tests/wmodem/exchange_receive_test.cpp, tests/dialing/dialing_directory_test.cpp,
// tests/session/commands/screen_dump_test.cpp and set_defaults_test.cpp).

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <regex>

#include "session/core/error_act.h"
#include "session/core/error_handler.h"
#include "session/core/settings_file.h"
#include "support/rig.h"
#include "transfer/xmodem_frame.h"

namespace zl::test {
namespace {

using enum ErrorCode;

// The seven bytes of the BIOS data area with the serial port open.
constexpr std::string_view kBios = " 248 120 47 128 0 3 80";

struct Logged {
  int code;
  int line;
  std::string where = "C:\\";  // the current drive and directory
};

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find("\r\n", at);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

class ErrorCases : public ::testing::Test {
 protected:
  void begin() {
    rig.startClean();
    rig.session.con.setCursor(5, 1);
  }
  // The error log holds exactly these entries, each as its two lines.
  void expectLog(const std::vector<Logged>& entries, std::string_view bios = kBios,
                 const std::string& file = "ZLK-ERR.DOC") const {
    std::vector<std::string> lines = linesOf(rig.readFile(file));
    ASSERT_EQ(lines.size(), 2 * entries.size()) << rig.readFile(file);
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const Logged& e = entries[i];
      std::string first = "12-22-2026 \\d\\d:\\d\\d:\\d\\d Error # " + std::to_string(e.code) +
                          " occured in line " + std::to_string(e.line) + " on " +
                          std::regex_replace(e.where, std::regex("\\\\"), "\\\\") + " def=";
      EXPECT_TRUE(std::regex_match(lines[2 * i], std::regex(first))) << lines[2 * i];
      EXPECT_EQ(lines[2 * i + 1], bios);
    }
  }
  void expectNoLog() const { EXPECT_FALSE(rig.fileExists("ZLK-ERR.DOC")); }
  bool shows(std::string_view text) const { return rig.findRow(text) != 0; }
  std::string lastLine(int back = 1) const { return rig.row(rig.cursorRow() - back); }

  // The decision for a failure at `where`, with the session's facts as
  // `adjust` changes them, carried out on the program's side.
  // `answer` is the key typed for a key wait.
  Resume actNow(ErrorCode code, Location where, std::function<void(ErrorFacts&)> adjust = {},
                Key answer = {}) {
    acted_.reset();
    // The event may outlive this call when act() waits for more than it is
    // given, so it holds its own copies.
    rig.waiter.at(rig.clock.monotonic(), [=, this] {
      if (!answer.empty()) rig.key(answer);
      ErrorFacts facts = errorFacts(rig.session);
      if (adjust) adjust(facts);
      acted_ = act(rig.session, decideError(code, where, facts));
    });
    rig.run();
    EXPECT_TRUE(acted_.has_value()) << "act() has not returned";
    return acted_.value_or(Resume::Retry);
  }
  void prompt(std::uint8_t command, const std::string& keys) {
    rig.press(command);
    rig.typeAndRun(keys);
  }

  // Before the rig, so that it outlives the program's thread.
  std::optional<Resume> acted_;
  Rig rig;
};

// A serial device error: a pause, and nothing logged.
TEST_F(ErrorCases, DeviceErrorInAWmodemExchangeRestartsItsReader) {
  begin();
  double t0 = rig.now();
  EXPECT_EQ(actNow(DeviceIoError, Location::Wmodem), Resume::WmodemReader);
  EXPECT_GT(rig.now(), t0);
  expectNoLog();
}

TEST_F(ErrorCases, DeviceErrorElsewhereGoesToTheXmodemStartWaitOrTheLoop) {
  begin();
  // An XMODEM receive: the start wait sends NAK again.
  prompt(scan::kPgDn, "RX.BIN=X\r");
  ASSERT_EQ(rig.wire.takeSent(), std::string(1, kNak));
  rig.receive(buildXmodemFrame(1, std::string(128, 'a')));
  rig.run();
  ASSERT_EQ(rig.wire.takeSent(), std::string(1, kAck));
  rig.wire.failNextRead = DeviceIoError;
  rig.runFor(5);
  EXPECT_EQ(rig.wire.takeSent(), std::string(1, kNak));
  EXPECT_TRUE(rig.session.state.captureActive);
  rig.receive(buildXmodemFrame(2, std::string(128, 'b')));
  rig.runFor(6);
  EXPECT_EQ(rig.wire.takeSent(), std::string(1, kAck));
  rig.receive(std::string(1, kEot));
  rig.runFor(4.1);
  ASSERT_FALSE(rig.session.state.captureActive);
  rig.wire.takeSent();

  // An XMODEM send: the sender waits for the receiver's NAK again.
  rig.writeFile("TX.BIN", std::string(100, 't'));
  prompt(scan::kPgUp, "TX.BIN=X\r");
  rig.wire.failNextRead = DeviceIoError;
  rig.runFor(1);
  EXPECT_TRUE(rig.session.state.transmitActive);
  EXPECT_EQ(rig.wire.takeSent(), "");
  rig.receive(std::string(1, kNak));
  rig.run();
  EXPECT_EQ(rig.wire.takeSent().substr(0, 1), std::string(1, kSoh));
  rig.receive(std::string(1, kAck));
  rig.run();
  rig.receive(std::string(1, kAck));  // the end marker
  rig.run();
  ASSERT_FALSE(rig.session.state.transmitActive);

  // Elsewhere the loop goes on.
  rig.wire.takeSent();
  rig.wire.failNextWrite = DeviceIoError;
  rig.typeAndRun("a");
  rig.typeAndRun("b");
  EXPECT_EQ(rig.wire.takeSent(), "b");
  expectNoLog();
}

// Failures while the settings file is read at start-up, or in the function
// key step, and any with the C/R substitute "!" or the log's own name as the
// file, leave no entry.
TEST_F(ErrorCases, TheCasesThatLeaveNoLogEntry) {
  rig.files.failNext(FsOp::Open, "ra-comm.def", DiskMediaError);
  rig.files.failNext(FsOp::Open, "ra-comm.key", TooManyFiles);
  rig.start();
  // The settings template was loaded and written.
  EXPECT_TRUE(rig.fileExists("ra-comm.def"));
  // The function key step: the key, then that step again on a clear screen.
  EXPECT_TRUE(shows("Correct and hit any key to resume..")) << rig.screenText();
  rig.typeAndRun("k");
  EXPECT_FALSE(shows("Correct and hit any key to resume.."));
  EXPECT_TRUE(shows("═══ Proceed ..."));
  expectNoLog();

  // Viewing the log itself: its reads past the end are not logged.
  rig.writeFile("ZLK-ERR.DOC", "an entry\r\n");
  prompt(scan::kAltV, "zlk-err.doc\r");
  rig.typeAndRun(" ");
  EXPECT_EQ(lastLine(), "═══ End Of File ZLK-ERR.DOC ═══");
  EXPECT_EQ(rig.readFile("ZLK-ERR.DOC"), "an entry\r\n");

  rig.session.derived.crSubstChar = "!";
  rig.wire.failNextWrite = DeviceTimeout;
  rig.typeAndRun("a");
  EXPECT_TRUE(shows("<<TIMEOUT>><<CHECK MODEM>>"));
  EXPECT_EQ(rig.readFile("ZLK-ERR.DOC"), "an entry\r\n");
}

TEST_F(ErrorCases, ARefusedPrinterSettingIsLeftOut) {
  SessionSettings stored;
  stored.value(kPrintWidth) = "999";
  rig.writeFile("ra-comm.def", formatSettingsFile(stored));
  rig.start();
  EXPECT_FALSE(rig.finished());
  EXPECT_EQ(rig.printers.width("LPT1:"), 80);
  expectLog({{5, 570}}, " 0 120 47 128 0 3 80");  // the port is not open yet
}

TEST_F(ErrorCases, OutOfPaperTurnsPrinterCopyOff) {
  begin();
  rig.printers.failOpen(OutOfPaper);
  rig.pressAndRun(scan::kCtrlPgUp);  // switching it on: to the loop top
  EXPECT_TRUE(shows("<<CHECK PRINTER>>"));
  EXPECT_FALSE(rig.session.state.printerOn);
  rig.pressAndRun(scan::kCtrlPgUp);
  ASSERT_TRUE(rig.session.state.printerOn);
  rig.session.con.clearScreen();
  rig.session.con.setCursor(5, 1);
  rig.printers.failWrite(OutOfPaper);
  rig.receive("abc\rdef\r");  // the echo is left out and the line goes on
  rig.run();
  EXPECT_EQ(rig.row(5), "abc");
  EXPECT_EQ(rig.row(6), "<<CHECK PRINTER>>def");
  EXPECT_FALSE(rig.session.state.printerOn);
  EXPECT_EQ(rig.printers.printed("LPT1:"), "");
  EXPECT_EQ(rig.sound.bells(), 4);  // two toggles, two failures
  expectLog({{27, 161}, {27, 107}});
}

TEST_F(ErrorCases, ADialEntryThatCannotBeUsedGoesBackToTheRevisePrompt) {
  begin();
  rig.session.state.inputLine = "7";
  EXPECT_EQ(actNow(BadFileName, Location::DialOpen), Resume::DirectoryRevise);
  EXPECT_EQ(rig.row(20), "═══ Invalid parameters for entry #7");
  rig.session.con.clearScreen();
  EXPECT_EQ(actNow(IllegalFunction, Location::DialStrip), Resume::DirectoryRevise);
  EXPECT_EQ(rig.row(20), "═══ Invalid stripping for entry #7");
  EXPECT_EQ(rig.sound.bells(), 2);
  expectLog({{64, 609}, {5, 615}});
}

TEST_F(ErrorCases, ATimeoutTurnsPrinterCopyOffOrAsksToCheckTheModem) {
  begin();
  rig.pressAndRun(scan::kCtrlPgUp);
  rig.session.con.setCursor(5, 1);
  rig.printers.failWrite(DeviceTimeout);
  rig.receive("abc\r");
  rig.run();
  EXPECT_EQ(rig.row(6), "<<TIMEOUT>><<PRINTOUT OFF>>");
  EXPECT_FALSE(rig.session.state.printerOn);
  EXPECT_EQ(rig.session.printer, nullptr);
  rig.session.con.setCursor(8, 1);
  rig.wire.failNextWrite = DeviceTimeout;
  rig.typeAndRun("a");
  EXPECT_EQ(rig.row(8), "<<TIMEOUT>><<CHECK MODEM>>");
  expectLog({{24, 107}, {24, 100}});
}

TEST_F(ErrorCases, AnOverflowInAWmodemExchangeStartsItsRecovery) {
  begin();
  EXPECT_EQ(actNow(CommBufferOverflow, Location::Wmodem), Resume::WmodemOverflow);
  expectLog({{69, 1037}});
}

TEST_F(ErrorCases, AnOverflowElsewhereSendsXoffAndDropsWhatWaits) {
  begin();
  rig.wire.failNextRead = CommBufferOverflow;
  rig.receive(std::string(100, 'o'));
  rig.run();
  EXPECT_EQ(rig.wire.takeSent().substr(0, 1), "\x13");
  EXPECT_EQ(rig.row(5).substr(0, 12), "<<OVERFLOW>>");
  EXPECT_EQ(rig.findRow(std::string(21, 'o')), 0);
  expectLog({{69, 100}});
}

TEST_F(ErrorCases, AListingThatFindsNothingAsksAgain) {
  begin();
  prompt(scan::kPgDn, "?*.ZZZ\r");
  EXPECT_EQ(lastLine(), "═══ File(s) not found. Try again.");
  EXPECT_EQ(rig.row(rig.cursorRow()), "   specification:");
  expectLog({{53, 339}});
}

TEST_F(ErrorCases, AFullDiskDuringAnXmodemReceiveCancelsIt) {
  begin();
  rig.files.failWritesAfter("RX.BIN", 0, DiskFull);
  prompt(scan::kPgDn, "RX.BIN=X\r");
  rig.receive(buildXmodemFrame(1, std::string(128, 'a')));
  rig.run();
  EXPECT_TRUE(shows("═══ DISK IS FULL")) << rig.screenText();
  EXPECT_TRUE(shows("***Cancelled by Receiver"));
  EXPECT_FALSE(rig.session.state.captureActive);
  expectLog({{61, 450}});
}

TEST_F(ErrorCases, AFullDiskElsewhereEndsTheCaptureTheExchangeOrTheDump) {
  begin();
  rig.files.failWritesAfter("CAP.TXT", 3, DiskFull);
  prompt(scan::kPgDn, "CAP.TXT\r");
  rig.receive("abcdef");
  rig.run();
  EXPECT_TRUE(shows("═══ DISK IS FULL ═══")) << rig.screenText();
  EXPECT_TRUE(shows("═══ Receipt Of File CAP.TXT Terminated ═══"));
  EXPECT_FALSE(rig.session.state.captureActive);
  EXPECT_EQ(rig.readFile("CAP.TXT"), "abc");

  EXPECT_EQ(actNow(DiskFull, Location::Wmodem, [](ErrorFacts& f) { f.wmodemExchange = true; }),
            Resume::WmodemEscCancel);

  // Neither: the end of the screen dump, which goes back to the loop.
  rig.session.con.clearScreen();
  rig.files.failNext(FsOp::Open, "ZLKERR.TES", DiskFull);
  prompt(scan::kAltG, "C:\r");
  EXPECT_EQ(lastLine(), "═══ DISK IS FULL ═══") << rig.screenText();
  EXPECT_EQ(rig.session.state.currentDrive, "C:");
  rig.typeAndRun("z");
  EXPECT_EQ(rig.wire.takeSent(), "z");
  expectLog({{61, 110}, {61, 1037}, {61, 177, "C:\\"}});
}

TEST_F(ErrorCases, ADumpFileThatCannotBeOpened) {
  begin();
  rig.session.state.savedRow = 9;
  rig.session.state.savedCol = 3;
  EXPECT_EQ(actNow(FileNotFound, Location::DumpOpen), Resume::DumpEnd);
  EXPECT_EQ(rig.row(1), std::string(39, ' ') + "═══ CAN'T OPEN SCRNDUMP.ZLK ═══");
  EXPECT_EQ(rig.fg(1, 40), rig.session.state.highColour);
  EXPECT_EQ(rig.cursorRow(), 9);
  EXPECT_EQ(rig.cursorCol(), 3);
  expectLog({{53, 352}});
}

TEST_F(ErrorCases, ThePromptsFileCannotBeOpened) {
  begin();
  rig.files.failNext(FsOp::Open, "F.TXT", TooManyFiles);
  prompt(scan::kPgUp, "F.TXT\r");
  EXPECT_EQ(lastLine(2), "═══ Either too many files, or");
  EXPECT_EQ(lastLine(), "═══ Not a valid file name Try again.");
  rig.session.con.clearScreen();
  rig.typeAndRun("\r");
  // A file that is not there, at the view.
  prompt(scan::kAltV, "NOSUCH.TXT\r");
  EXPECT_EQ(lastLine(), "═══ File not found Try again.");
  EXPECT_EQ(rig.row(rig.cursorRow()), "   specification:");
  expectLog({{67, 328}, {53, 328}});
}

TEST_F(ErrorCases, AnIllegalFunctionCallGoesToTheLoopTopWithNoMessage) {
  begin();
  rig.wire.failNextWrite = IllegalFunction;
  rig.typeAndRun("a");
  EXPECT_EQ(rig.row(5), "");
  EXPECT_EQ(rig.sound.bells(), 0);
  rig.typeAndRun("b");
  EXPECT_EQ(rig.wire.takeSent(), "b");
  expectLog({{5, 100}});
}

TEST_F(ErrorCases, TheDriveChangesTestFileFailsAndItTriesThePreviousDrive) {
  begin();
  prompt(scan::kAltG, "Z:\r");
  int line = rig.findRow("═══ Check disk drive Try again.");
  ASSERT_NE(line, 0) << rig.screenText();
  EXPECT_EQ(rig.row(line + 2), "Current directory : C:\\");
  EXPECT_EQ(rig.session.state.currentDrive, "C:");
  // The log names the drive being tried.
  expectLog({{71, 177, "Z:\\"}});
}

TEST_F(ErrorCases, CantReadOrWriteGoesBackToStartUp) {
  begin();
  rig.writeFile("F.TXT", "kept\r\n");
  rig.files.failNext(FsOp::Remove, "F.TXT", WriteProtected);
  std::size_t opens = rig.wire.opens.size();
  prompt(scan::kAltY, "F.TXT\ry");
  EXPECT_EQ(lastLine(2), "═══ Can't read/write file in the default drive.");
  EXPECT_EQ(lastLine(), "Correct and hit any key to resume..");
  rig.typeAndRun("k");
  // The screen cleared, start-up from its function key step.
  EXPECT_EQ(rig.row(1), "═══ Proceed ...");
  EXPECT_FALSE(shows("Correct and hit"));
  EXPECT_EQ(rig.wire.opens.size(), opens + 1);
  EXPECT_TRUE(rig.fileExists("F.TXT"));
  EXPECT_EQ(rig.session.transmitChannel, nullptr);

  // Before the function key step: start-up from the settings file, with no
  // clearing; the defaults command's settings write: the function key step.
  EXPECT_EQ(actNow(DiskNotReady, Location::StartupDrive, {}, 'k'), Resume::StartupSettings);
  EXPECT_EQ(lastLine(), "Correct and hit any key to resume..");
  EXPECT_EQ(actNow(WriteProtected, Location::SettingsWrite, {}, 'k'), Resume::StartupKeys);
  EXPECT_EQ(rig.row(1), "");
  expectLog({{70, 300}, {71, 12}, {70, 520}});
}

// A folder where the directory or the key file should be: the command says
// so and ends; the program goes on.
TEST_F(ErrorCases, TheDirectoryOrKeyFileThatIsNotAFileEndsItsCommand) {
  begin();
  rig.dir.mkdir("ra-comm.dir");
  rig.pressAndRun(scan::kAltD);
  EXPECT_FALSE(rig.finished());
  EXPECT_EQ(rig.row(1), "═══ ra-comm.dir cannot be used (Bad file name)");
  std::filesystem::remove(rig.dir.at("ra-comm.key"));
  rig.dir.mkdir("ra-comm.key");
  rig.pressAndRun(scan::kAltJ);
  rig.typeAndRun("R");
  rig.pressAndRun(scan::kF1);
  rig.typeAndRun("abc\r");
  EXPECT_FALSE(rig.finished());
  EXPECT_EQ(rig.row(1), "═══ ra-comm.key cannot be used (Bad file name)");
  rig.typeAndRun("x");
  EXPECT_EQ(rig.wire.takeSent().back(), 'x');
  expectLog({{64, 600}, {64, 430}});
}

TEST_F(ErrorCases, NoSerialPortEndsTheProgram) {
  rig.wire.present = false;
  rig.start();
  EXPECT_TRUE(rig.finished());
  EXPECT_EQ(rig.exitStatus(), 1);
  EXPECT_TRUE(shows("*** This program requires that you have a serial port."));
  EXPECT_TRUE(shows("Returning to DOS ..."));
  expectLog({{68, 50}}, " 0 120 47 128 0 3 80");
}

TEST_F(ErrorCases, AReadPastTheEndOfAViewedFileCountsAsARow) {
  begin();
  std::string text;
  for (int i = 1; i <= 19; ++i) text += "line " + std::to_string(i) + "\r\n";
  rig.writeFile("F.TXT", text);
  prompt(scan::kAltV, "F.TXT\r");
  EXPECT_EQ(lastLine(), "line 19");
  rig.typeAndRun(" ");
  EXPECT_EQ(lastLine(), "═══ End Of File F.TXT ═══");
  expectLog({{62, 296}});
}

TEST_F(ErrorCases, AnyOtherPrinterEchoFailureWaitsForAKeyAndPrintsAgain) {
  begin();
  rig.pressAndRun(scan::kCtrlPgUp);
  rig.printers.failWrite(BadFileNumber);
  rig.receive("abc\r");
  rig.run();
  EXPECT_NE(rig.row(25).find("Check printer then press any key ..."), std::string::npos);
  EXPECT_EQ(rig.printers.printed("LPT1:"), "");
  rig.typeAndRun("k");
  EXPECT_EQ(rig.printers.printed("LPT1:"), "abc\r\n");
  EXPECT_EQ(rig.row(25), "");
  EXPECT_TRUE(rig.session.state.printerOn);
  expectLog({{52, 107}});
}

TEST_F(ErrorCases, EverythingElseEndsTheProgramWithTheFallbackReport) {
  begin();
  rig.wire.failNextWrite = DiskMediaError;
  rig.typeAndRun("a");
  EXPECT_TRUE(rig.finished());
  EXPECT_EQ(rig.exitStatus(), 2);
  EXPECT_EQ(rig.row(5), "<<PROGRAM ERR  72 occured at line number  100>>");
  ASSERT_EQ(rig.sound.tones().size(), 2u);
  EXPECT_EQ(rig.sound.tones()[0].hz, 80);
  EXPECT_EQ(rig.sound.tones()[1].hz, 55);
  expectLog({{72, 100}});
}

// The file commands' own cases.
TEST_F(ErrorCases, TheFileCommandsReportWhatTheyCannotDo) {
  begin();
  // A printer that is not there while a viewed line is printed.
  rig.pressAndRun(scan::kCtrlPgUp);
  rig.printers.failWrite(DeviceUnavailable);
  rig.writeFile("F.TXT", "one\r\ntwo\r\n");
  rig.session.con.clearScreen();
  prompt(scan::kAltV, "F.TXT\r");
  EXPECT_EQ(lastLine(), "<<TIMEOUT>><<PRINTOUT OFF>>two") << rig.screenText();
  EXPECT_FALSE(rig.session.state.printerOn);
  rig.typeAndRun(" ");
  // A delete that the platform refuses for another reason than the disk.
  rig.files.failNext(FsOp::Remove, "F.TXT", FileNotFound);
  prompt(scan::kAltY, "F.TXT\ry");
  EXPECT_EQ(lastLine(2), "═══ File not found ... not deleted");
  EXPECT_EQ(lastLine(), "═══ Proceed ...");
  // A new name that the platform refuses.
  prompt(scan::kAltR, "F.TXT\rZ:G.TXT\r");
  EXPECT_TRUE(shows("   Rename to :Z:G.TXT═══ Check disk drive ... not renamed"));
  EXPECT_TRUE(rig.fileExists("F.TXT"));
  // The printer, 18 reads past the end of the viewed file, delete, rename.
  std::vector<Logged> entries(19, Logged{62, 296});
  entries.front() = {24, 297};
  entries.insert(entries.end(), {{53, 300}, {71, 310}});
  expectLog(entries);
}

}  // namespace
}  // namespace zl::test
