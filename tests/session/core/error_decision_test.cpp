// The error decision, case by case in the order the handler tests them, and
// the resumes each location can be given.

#include "session/core/error_decision.h"

#include <gtest/gtest.h>

#include <ostream>
#include <type_traits>

#include "console/cp437.h"

namespace zl::effect {

// Failure messages show the values of an effect (gtest names its kind).
template <class Effect>
requires std::is_aggregate_v<Effect>
void PrintTo(const Effect& x, std::ostream* os) {
  if constexpr (requires { x.text; }) *os << '"' << x.text << '"';
  if constexpr (requires { x.ticks; }) *os << x.ticks << " ticks ";
  if constexpr (requires { x.hz; }) *os << x.hz << " Hz";
  if constexpr (requires { x.row; }) *os << x.row << "," << x.col;
  if constexpr (requires { x.most; }) *os << x.most;
}

}  // namespace zl::effect

namespace zl {

void PrintTo(const ProgramEnd& e, std::ostream* os) {
  *os << "end " << e.status << " \"" << e.message << '"';
}

}  // namespace zl

namespace zl::test {
namespace {

using namespace effect;
using enum ErrorCode;
using L = Location;
using R = Resume;

constexpr bool kLog = true;
constexpr bool kNoLog = false;

struct Case {
  ErrorCode code;
  Location where;
  ErrorFacts facts;
  bool log;
  std::vector<ErrorEffect> effects;  // texts in UTF-8
  std::variant<Resume, ProgramEnd> then;
};

std::vector<ErrorEffect> operator+(std::vector<ErrorEffect> a, const std::vector<ErrorEffect>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::vector<ErrorEffect> inUtf8(std::vector<ErrorEffect> effects) {
  for (ErrorEffect& e : effects)
    std::visit(
        [](auto& x) {
          if constexpr (requires { x.text; }) x.text = cp437ToUtf8(x.text);
        },
        e);
  return effects;
}

ErrorFacts named(ErrorFacts f) {
  f.dialEntry = "7";
  f.dumpPath = "SCRNDUMP.ZLK";
  f.commPort = "COM1:";
  f.settingsPath = "ra-comm.def";
  f.keyPath = "ra-comm.key";
  f.dirPath = "ra-comm.dir";
  return f;
}

const std::vector<ErrorEffect> kPrinterOff = {PrinterCopyOff{}, Highlight{"PRINTOUT OFF"},
                                              ClosePrinter{}};
const std::vector<ErrorEffect> kPrinterTimeout =
    std::vector<ErrorEffect>{Highlight{"TIMEOUT"}} + kPrinterOff;
const std::vector<ErrorEffect> kModemTimeout = {Highlight{"TIMEOUT"}, Highlight{"CHECK MODEM"}};
const std::vector<ErrorEffect> kOutOfPaper = {Beep{}, Highlight{"CHECK PRINTER"}, PrinterCopyOff{}};
const std::vector<ErrorEffect> kOverflow = {SendXoff{}, Highlight{"OVERFLOW"}, Discard{80}};
const std::vector<ErrorEffect> kDiskFull = {Beep{}, Line{""}, Line{"═══ DISK IS FULL ═══"}};
const std::vector<ErrorEffect> kCantReadWrite = {
    Beep{}, Line{"═══ Can't read/write file in the default drive."},
    Line{"Correct and hit any key to resume.."}, WaitKey{}};
const std::vector<ErrorEffect> kClear = {ClearScreen{}};
const std::vector<ErrorEffect> kLineGone = {
    Beep{}, Line{""}, Line{"═══ The serial device COM1 is gone; waiting for it ..."}};
const std::vector<ErrorEffect> kLineGoneAndBack = {
    Beep{}, Line{""}, Line{"═══ The serial device COM1 is gone; waiting for it ..."},
    Line{"═══ The serial device COM1 is back"}};

// clang-format off
const Case kCases[] = {
    // A printer that is not there, or named badly, does not answer.
    {DeviceUnavailable, L::PrinterOn, {.printerOn = true}, kLog, kPrinterTimeout, R::Skip},
    {BadFileName, L::PrinterEcho, {.printerOn = true}, kLog, kPrinterTimeout, R::Skip},
    {DeviceUnavailable, L::ViewPrint, {.printerOn = true}, kLog, kPrinterTimeout, R::Skip},
    // A device error in a WMODEM exchange: a pause, then its record reader.
    {DeviceIoError, L::Wmodem, {}, kNoLog, {Pause{5}}, R::WmodemReader},
    // Elsewhere a longer pause, then the XMODEM start wait while one runs.
    {DeviceIoError, L::XmodemReceive, {.xmodemReceive = true}, kNoLog, {Pause{8}},
     R::XmodemStartWait},
    {DeviceIoError, L::XmodemSend, {.xmodemSend = true}, kNoLog, {Pause{8}}, R::XmodemStartWait},
    {DeviceIoError, L::XmodemReceive, {}, kNoLog, {Pause{8}}, R::LoopTop},
    {DeviceIoError, L::TerminalLoop, {.xmodemReceive = true}, kNoLog, {Pause{8}}, R::LoopTop},
    // A device that has gone: said once (the port reports its loss once) and
    // logged, then the same resumes.
    {DeviceIoError, L::TerminalLoop, {.lineGone = true}, kLog, kLineGone, R::LoopTop},
    {DeviceIoError, L::XmodemReceive, {.xmodemReceive = true, .lineGone = true}, kLog, kLineGone,
     R::XmodemStartWait},
    {DeviceIoError, L::Wmodem, {.lineGone = true}, kLog, kLineGone, R::WmodemReader},
    // ... and back before the failure was reported (it waited for a key).
    {DeviceIoError, L::TerminalLoop, {.lineGone = true, .lineBack = true}, kLog, kLineGoneAndBack,
     R::LoopTop},
    // The log: not with the C/R substitute "!", nor for the log's own name.
    {DeviceTimeout, L::TerminalLoop, {.crSubstBang = true}, kNoLog, kModemTimeout, R::LoopTop},
    {DeviceTimeout, L::TerminalLoop, {.fileSpecIsLog = true}, kNoLog, kModemTimeout, R::LoopTop},
    // A WMODEM transfer's file that cannot be opened: the transfer is refused.
    {BadFileName, L::WmodemOpen, {}, kLog, {Beep{}}, R::Skip},
    {DiskFull, L::WmodemOpen, {.captureActive = true}, kLog, {Beep{}}, R::Skip},
    // Reading the settings file: the template, not logged.
    {DiskMediaError, L::SettingsRead, {}, kNoLog, {}, R::SettingsTemplate},
    // A printer setting that is refused is left out.
    {IllegalFunction, L::PrinterSettings, {}, kLog, {}, R::Skip},
    // Out of paper.
    {OutOfPaper, L::PrinterOn, {.printerOn = true}, kLog, kOutOfPaper, R::LoopTop},
    {OutOfPaper, L::PrinterEcho, {.printerOn = true}, kLog, kOutOfPaper, R::Skip},
    // A dial entry's parameters or strip codes.
    {BadFileName, L::DialOpen, {}, kLog,
     {Beep{}, Cursor{20, 1}, Line{"═══ Invalid parameters for entry #7"}}, R::DirectoryRevise},
    {IllegalFunction, L::DialStrip, {}, kLog,
     {Beep{}, Cursor{20, 1}, Line{"═══ Invalid stripping for entry #7"}}, R::DirectoryRevise},
    // A device timeout: printer copy goes off, or the modem is to be checked.
    {DeviceTimeout, L::Capture, {.printerOn = true}, kLog, kPrinterTimeout, R::Skip},
    {DeviceTimeout, L::PortOpen, {}, kLog, kModemTimeout, R::LoopTop},
    // A receive buffer overflow in a WMODEM exchange: its recovery.
    {CommBufferOverflow, L::Wmodem, {}, kLog, {}, R::WmodemOverflow},
    // Elsewhere: XOFF, the message, what waits dropped; printer copy goes off.
    {CommBufferOverflow, L::TerminalLoop, {}, kLog, kOverflow, R::LoopTop},
    {CommBufferOverflow, L::TerminalLoop, {.printerOn = true}, kLog, kOverflow + kPrinterOff,
     R::LoopTop},
    // The transfer prompt's listing.
    {FileNotFound, L::PromptListing, {}, kLog,
     {Beep{}, Line{"═══ File(s) not found. Try again."}}, R::ListingEnd},
    // A full disk in the XMODEM receiver cancels the receive.
    {DiskFull, L::XmodemReceive, {.xmodemReceive = true, .captureActive = true}, kLog,
     {Beep{}, Line{"═══ DISK IS FULL"}}, R::XmodemCancel},
    // Elsewhere it ends the capture, the WMODEM exchange or the screen dump.
    {DiskFull, L::Capture, {.captureActive = true}, kLog, kDiskFull, R::StopReceive},
    {DiskFull, L::Wmodem, {.wmodemExchange = true}, kLog, kDiskFull, R::WmodemEscCancel},
    // The exchange's own file fills the disk: the exchange ends, not a capture.
    {DiskFull, L::Wmodem, {.captureActive = true}, kLog, kDiskFull, R::WmodemEscCancel},
    {DiskFull, L::DumpOpen, {}, kLog, kDiskFull, R::DumpEnd},
    // The screen dump file cannot be opened.
    {FileNotFound, L::DumpOpen, {}, kLog,
     {Cursor{1, 40}, HighlightedText{"═══ CAN'T OPEN SCRNDUMP.ZLK ═══"}, RestoreCursor{}},
     R::DumpEnd},
    // Too many files at the prompt: a line more, then as any failure there.
    {TooManyFiles, L::PromptOpen, {}, kLog,
     {Line{"═══ Either too many files, or"}, SetStatus{"Not a valid file name"}, Beep{},
      Line{"═══ Not a valid file name Try again."}}, R::PromptStart},
    // An illegal function call: the loop top, nothing shown.
    {IllegalFunction, L::PromptOpen, {}, kLog, {}, R::LoopTop},
    // The prompt's file or the drive change's test file: its text, try again.
    {FileNotFound, L::PromptOpen, {}, kLog,
     {SetStatus{"File not found"}, Beep{}, Line{"═══ File not found Try again."}}, R::PromptStart},
    {WriteProtected, L::DriveChange, {}, kLog,
     {SetStatus{"Disk is write protected"}, Beep{}, Line{"═══ Disk is write protected Try again."}},
     R::DriveChange},
    {InputPastEnd, L::PromptOpen, {}, kLog,
     {SetStatus{""}, Beep{}, Line{"═══  Try again."}}, R::PromptStart},
    // A new name the platform refuses, a drive not ready included: the
    // reason, and the command ends.
    {DiskNotReady, L::RenameFile, {}, kLog,
     {Beep{}, Line{"═══ Check disk drive ... not renamed"}}, R::Skip},
    {DeviceUnavailable, L::RenameFile, {}, kLog,
     {Beep{}, Line{"═══ Device unavailable ... not renamed"}}, R::Skip},
    // Codes 67, 70, 71: correct and a key, then start-up again (a template
    // that cannot be written stays in force).
    {WriteProtected, L::SettingsTemplate, {}, kLog, kCantReadWrite, R::Skip},
    {DiskNotReady, L::StartupDrive, {}, kLog, kCantReadWrite, R::StartupSettings},
    {TooManyFiles, L::FunctionKeys, {}, kNoLog, kCantReadWrite + kClear, R::StartupKeys},
    {WriteProtected, L::SettingsWrite, {}, kLog, kCantReadWrite + kClear, R::StartupKeys},
    // The same at the key step again: the files leave their drive, or the
    // keys are left out.
    {DiskNotReady, L::FunctionKeys, {.repeated = true, .fileDrive = "Q:"}, kNoLog,
     {Notice{"\"Default drive\" Q: cannot be used; the program's files are in the start "
             "directory for this run"}}, R::StartDirectory},
    {WriteProtected, L::FunctionKeys, {.repeated = true}, kNoLog,
     {Notice{"ra-comm.key cannot be used (Disk write protected); the function keys are not "
             "loaded"}}, R::Skip},
    {DiskNotReady, L::SettingsWrite, {.repeated = true, .fileDrive = "Q:"}, kLog,
     kCantReadWrite + kClear, R::StartupKeys},
    {DiskNotReady, L::DeleteFile, {}, kLog, kCantReadWrite + kClear, R::StartupKeys},
    // Any other failure of a delete: the reason, and the command ends.
    {FileNotFound, L::DeleteFile, {}, kLog,
     {Beep{}, Line{"═══ File not found ... not deleted"}}, R::Skip},
    // The directory or key file that a command opens is not a file: named,
    // and the command ends.
    {BadFileName, L::DialDirectory, {}, kLog,
     {ClearScreen{}, Beep{}, Line{"═══ ra-comm.dir cannot be used (Bad file name)"}}, R::LoopTop},
    {BadFileName, L::KeyDirectory, {}, kLog,
     {ClearScreen{}, Beep{}, Line{"═══ ra-comm.key cannot be used (Bad file name)"}}, R::LoopTop},
    // A start-up file that cannot be used otherwise: named, and start-up goes on.
    {BadFileName, L::SettingsTemplate, {}, kLog,
     {Notice{"ra-comm.def cannot be used (Bad file name); the defaults are in force for this "
             "run"}}, R::Skip},
    {FileNotFound, L::FunctionKeys, {}, kNoLog,
     {Notice{"ra-comm.key cannot be used (File not found); the function keys are not loaded"}},
     R::Skip},
    // The serial port is missing: the program ends.
    {DeviceUnavailable, L::PortOpen, {}, kLog,
     {Beep{}, Line{""}, Line{"*** This program requires that you have a serial port."}, Line{""},
      Line{""}, Text{"Returning to DOS ..."}, Pause{5}},
     ProgramEnd{1, "ZEPH-LINK could not open its serial port \"COM1:\" (Device unavailable)."}},
    {DeviceUnavailable, L::Hangup, {.detail = "COM1 is locked by process 12 (tio)"}, kLog,
     {Beep{}, Line{""}, Line{"*** This program requires that you have a serial port."}, Line{""},
      Line{""}, Text{"Returning to DOS ..."}, Pause{5}},
     ProgramEnd{1,
                "ZEPH-LINK could not open its serial port \"COM1:\" (COM1 is locked by process 12 "
                "(tio))."}},
    // Past the end of a viewed file: its line count.
    {InputPastEnd, L::ViewLine, {}, kLog, {}, R::ViewLineCount},
    // Any other printer copy failure: check the printer, a key, again.
    {BadFileNumber, L::PrinterEcho, {.printerOn = true}, kLog,
     {Beep{}, ShowStatus{"Check printer then press any key ..."}, WaitKey{}, RedrawStatus{}},
     R::Retry},
    // Everything else: the fallback report, and the program ends.
    {DiskMediaError, L::TerminalLoop, {}, kLog,
     {Tone{80, 4}, Tone{55, 6}, Highlight{"PROGRAM ERR  72 occured at line number  100"}},
     ProgramEnd{2, "Disk-media error in line 100"}},
    {InputPastEnd, L::Transmit, {}, kLog,
     {Tone{80, 4}, Tone{55, 6}, Highlight{"PROGRAM ERR  62 occured at line number  400"}},
     ProgramEnd{2, "Input past end in line 400"}},
};
// clang-format on

TEST(ErrorDecision, CasesInTheirOrder) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message()
                 << "code " << static_cast<int>(c.code) << " at line " << locationNumber(c.where));
    ErrorDecision d = decideError(c.code, c.where, named(c.facts));
    EXPECT_EQ(d.log, c.log);
    EXPECT_EQ(inUtf8(d.effects), c.effects);
    EXPECT_EQ(d.then, c.then);
  }
}

TEST(ErrorDecision, AMissingPrinterIsLoggedAsATimeout) {
  EXPECT_EQ(decideError(DeviceUnavailable, L::PrinterOn, {}).code, DeviceTimeout);
  EXPECT_EQ(decideError(DeviceUnavailable, L::PortOpen, {}).code, DeviceUnavailable);
}

constexpr ErrorCode kCodes[] = {
    IllegalFunction,   DeviceTimeout,      OutOfPaper,     BadFileNumber, FileNotFound,
    DeviceIoError,     DiskFull,           InputPastEnd,   BadFileName,   TooManyFiles,
    DeviceUnavailable, CommBufferOverflow, WriteProtected, DiskNotReady,  DiskMediaError};

ErrorFacts factsFrom(unsigned bits) {
  ErrorFacts f;
  f.xmodemReceive = bits & 1;
  f.xmodemSend = bits & 2;
  f.captureActive = bits & 4;
  f.printerOn = bits & 8;
  f.wmodemExchange = bits & 16;
  f.crSubstBang = bits & 32;
  f.fileSpecIsLog = bits & 64;
  f.repeated = bits & 128;
  if (bits & 256) f.fileDrive = "Q:";
  f.lineGone = bits & 512;
  return f;
}
constexpr unsigned kFactCombinations = 1024;

// Every code with every combination of facts gives, at each location, only
// the resumes that the location states, and each of them.
TEST(ErrorDecision, EachLocationGivesTheResumesItStates) {
  for (const LocationResumes& row : locationResumes()) {
    ResumeSet given;
    for (ErrorCode code : kCodes)
      for (unsigned bits = 0; bits < kFactCombinations; ++bits) {
        ErrorDecision d = decideError(code, row.where, factsFrom(bits));
        if (const Resume* r = std::get_if<Resume>(&d.then)) given = given | ResumeSet{*r};
      }
    for (int i = 0; i < kResumeCount; ++i)
      EXPECT_EQ(given.has(Resume(i)), row.gives.has(Resume(i)))
          << "line " << locationNumber(row.where) << ", resume " << i;
  }
}

}  // namespace
}  // namespace zl::test
