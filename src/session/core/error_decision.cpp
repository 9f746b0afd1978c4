#include "session/core/error_decision.h"

#include <utility>

#include "console/cp437.h"
#include "console/number_text.h"
#include "serial/open_string.h"

namespace zl {

namespace {

using namespace effect;

// Short waits for a serial device to settle after an I/O error.
constexpr double kWmodemSettleTicks = 5;
constexpr double kLineSettleTicks = 8;
// The bytes read and dropped after a receive buffer overflow: the remote has
// just been sent XOFF, so only what is already waiting is taken.
constexpr int kOverflowDiscard = 80;
// Names the failure as a program error (12 characters with its blank).
constexpr const char* kFallbackLabel = "PROGRAM ERR ";

std::vector<ErrorEffect> printerOff() {
  return {PrinterCopyOff{}, Highlight{"PRINTOUT OFF"}, ClosePrinter{}};
}

std::vector<ErrorEffect> operator+(std::vector<ErrorEffect> a, const std::vector<ErrorEffect>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A file that the delete or rename command cannot change: the reason, and
// the command ends without ending the program.
std::vector<ErrorEffect> notChanged(ErrorCode code, const char* what) {
  std::string text = fileErrorText(code);
  if (text.empty()) text = errorCodeMessage(code);
  return {Beep{}, Line{cp("═══ ") + text + what}};
}

// A start-up file that the program goes on without.
Notice cannotBeUsed(const std::string& file, ErrorCode code, const char* instead) {
  return {file + " cannot be used (" + errorCodeMessage(code) + "); " + instead};
}
constexpr const char* kNoKeys = "the function keys are not loaded";

bool correctable(ErrorCode code) {
  return code == ErrorCode::TooManyFiles || code == ErrorCode::WriteProtected ||
         code == ErrorCode::DiskNotReady;
}

bool logged(Location where, const ErrorFacts& f) {
  if (where == Location::SettingsRead || where == Location::FunctionKeys) return false;
  return !f.crSubstBang && !f.fileSpecIsLog;
}

}  // namespace

const char* errorCodeMessage(ErrorCode code) {
  switch (code) {
    case ErrorCode::IllegalFunction:
      return "Illegal function call";
    case ErrorCode::DeviceTimeout:
      return "Device timeout";
    case ErrorCode::OutOfPaper:
      return "Out of paper";
    case ErrorCode::BadFileNumber:
      return "Bad file number";
    case ErrorCode::FileNotFound:
      return "File not found";
    case ErrorCode::DeviceIoError:
      return "Device I/O error";
    case ErrorCode::DiskFull:
      return "Disk full";
    case ErrorCode::InputPastEnd:
      return "Input past end";
    case ErrorCode::BadFileName:
      return "Bad file name";
    case ErrorCode::TooManyFiles:
      return "Too many files";
    case ErrorCode::DeviceUnavailable:
      return "Device unavailable";
    case ErrorCode::CommBufferOverflow:
      return "Communication-buffer overflow";
    case ErrorCode::WriteProtected:
      return "Disk write protected";
    case ErrorCode::DiskNotReady:
      return "Disk not ready";
    case ErrorCode::DiskMediaError:
      return "Disk-media error";
  }
  return "Unprintable error";
}

std::string fileErrorText(ErrorCode code) {
  switch (code) {
    case ErrorCode::BadFileNumber:
    case ErrorCode::BadFileName:
    case ErrorCode::TooManyFiles:
      return "Not a valid file name";
    case ErrorCode::FileNotFound:
      return "File not found";
    case ErrorCode::WriteProtected:
      return "Disk is write protected";
    case ErrorCode::DiskNotReady:
      return "Check disk drive";
    case ErrorCode::DiskMediaError:
      return "Disk media error";
    default:
      return "";
  }
}

// The cases in the order in which they are tested; the first that applies
// decides. The log step applies to every failure past the two device cases.
ErrorDecision decideError(ErrorCode code, Location where, const ErrorFacts& f) {
  using enum ErrorCode;
  using L = Location;
  using R = Resume;
  // A printer that is not there, or cannot be opened by its name, is a
  // printer that does not answer: printer copy goes off and the program goes
  // on. Only a missing serial port ends the program.
  if ((code == DeviceUnavailable || code == BadFileName) &&
      (where == L::PrinterOn || where == L::PrinterEcho || where == L::ViewPrint))
    code = DeviceTimeout;

  bool log = false;
  auto go = [&](std::vector<ErrorEffect> effects, Resume r) {
    return ErrorDecision{code, where, log, std::move(effects), r};
  };
  auto end = [&](std::vector<ErrorEffect> effects, ProgramEnd e) {
    return ErrorDecision{code, where, log, std::move(effects), std::move(e)};
  };

  if (code == DeviceIoError) {
    // A device that has gone is said once (the port reports its loss once)
    // and waited for by the line; a passing error gets a moment to settle.
    std::vector<ErrorEffect> effects{
        Pause{inWmodem(where) ? kWmodemSettleTicks : kLineSettleTicks}};
    if (f.lineGone) {
      log = logged(where, f);
      effects = {Beep{}, Line{""},
                 Line{cp("═══ The serial device ") + portDevice(f.commPort) +
                      " is gone; waiting for it ..."}};
    }
    if (inWmodem(where)) return go(effects, R::WmodemReader);
    // The start waits exist only inside the XMODEM loops, while they run.
    bool startWait =
        (where == L::XmodemReceive && f.xmodemReceive) || (where == L::XmodemSend && f.xmodemSend);
    return go(effects, startWait ? R::XmodemStartWait : R::LoopTop);
  }

  log = logged(where, f);

  if (where == L::SettingsRead) return go({}, R::SettingsTemplate);
  // The transfer is refused, and the other side told why; the exchange goes
  // on. (A name from the other side must not end the program.)
  if (where == L::WmodemOpen) return go({Beep{}}, R::Skip);
  if (where == L::PrinterSettings) return go({}, R::Skip);
  if (code == OutOfPaper)
    return go({Beep{}, Highlight{"CHECK PRINTER"}, PrinterCopyOff{}},
              where == L::PrinterOn ? R::LoopTop : R::Skip);
  if (where == L::DialOpen && code == BadFileName)
    return go({Beep{}, Cursor{20, 1}, Line{cp("═══ Invalid parameters for entry #") + f.dialEntry}},
              R::DirectoryRevise);
  if (where == L::DialStrip)
    return go({Beep{}, Cursor{20, 1}, Line{cp("═══ Invalid stripping for entry #") + f.dialEntry}},
              R::DirectoryRevise);
  if (code == DeviceTimeout) {
    if (f.printerOn)
      return go(std::vector<ErrorEffect>{Highlight{"TIMEOUT"}} + printerOff(), R::Skip);
    return go({Highlight{"TIMEOUT"}, Highlight{"CHECK MODEM"}}, R::LoopTop);
  }
  // The WMODEM receiver's recovery sends its pause record and drops a block.
  if (code == CommBufferOverflow && inWmodem(where)) return go({}, R::WmodemOverflow);
  if (code == CommBufferOverflow) {
    std::vector<ErrorEffect> effects{SendXoff{}, Highlight{"OVERFLOW"}, Discard{kOverflowDiscard}};
    return go(f.printerOn ? effects + printerOff() : effects, R::LoopTop);
  }
  if (where == L::PromptListing)
    return go({Beep{}, Line{cp("═══ File(s) not found. Try again.")}}, R::ListingEnd);
  if (code == DiskFull && where == L::XmodemReceive && f.xmodemReceive)
    return go({Beep{}, Line{cp("═══ DISK IS FULL")}}, R::XmodemCancel);
  if (code == DiskFull) {
    // A full disk within the exchange is the exchange's file: it ends the
    // exchange, not a capture that happens to be on.
    Resume r = inWmodem(where)    ? R::WmodemEscCancel
               : f.captureActive  ? R::StopReceive
               : f.wmodemExchange ? R::WmodemEscCancel
                                  : R::DumpEnd;
    return go({Beep{}, Line{""}, Line{cp("═══ DISK IS FULL ═══")}}, r);
  }
  if (where == L::DumpOpen)
    return go({Cursor{1, 40}, HighlightedText{cp("═══ CAN'T OPEN ") + f.dumpPath + cp(" ═══")},
               RestoreCursor{}},
              R::DumpEnd);
  std::vector<ErrorEffect> tooMany;
  if (where == L::PromptOpen && code == TooManyFiles)
    tooMany.push_back(Line{cp("═══ Either too many files, or")});
  if (code == IllegalFunction) return go({}, R::LoopTop);
  if (where == L::PromptOpen || where == L::DriveChange) {
    std::string text = fileErrorText(code);
    return go(tooMany + std::vector<ErrorEffect>{SetStatus{text}, Beep{},
                                                 Line{cp("═══ ") + text + " Try again."}},
              where == L::PromptOpen ? R::PromptStart : R::DriveChange);
  }
  // A new name that the platform refuses (a drive that is not there, a
  // directory that is not writable included) ends the rename only: the
  // start-up steps below would reopen the line.
  if (where == L::RenameFile) return go(notChanged(code, " ... not renamed"), R::Skip);
  // The same failure again at the key step: correcting did not help. Files
  // on a drive of their own go to the start directory for this run; files
  // already there are done without.
  if (where == L::FunctionKeys && f.repeated && correctable(code)) {
    if (f.fileDrive.empty()) return go({cannotBeUsed(f.keyPath, code, kNoKeys)}, R::Skip);
    return go({Notice{"\"Default drive\" " + f.fileDrive +
                      " cannot be used; the program's files are in the start directory for this "
                      "run"}},
              R::StartDirectory);
  }
  if (correctable(code)) {
    std::vector<ErrorEffect> effects{Beep{},
                                     Line{cp("═══ Can't read/write file in the default drive.")},
                                     Line{"Correct and hit any key to resume.."}, WaitKey{}};
    // A template that cannot be written is still in force for this run.
    if (where == L::SettingsTemplate) return go(effects, R::Skip);
    if (beforeFunctionKeys(where)) return go(effects, R::StartupSettings);
    return go(effects + std::vector<ErrorEffect>{ClearScreen{}}, R::StartupKeys);
  }
  if (where == L::DeleteFile) return go(notChanged(code, " ... not deleted"), R::Skip);
  // A start-up file that cannot be used for another reason is named, and
  // start-up goes on without it.
  if (where == L::SettingsTemplate)
    return go({cannotBeUsed(f.settingsPath, code, "the defaults are in force for this run")},
              R::Skip);
  if (where == L::FunctionKeys) return go({cannotBeUsed(f.keyPath, code, kNoKeys)}, R::Skip);
  if (code == DeviceUnavailable)
    return end({Beep{}, Line{""}, Line{"*** This program requires that you have a serial port."},
                Line{""}, Line{""}, Text{"Returning to DOS ..."}, Pause{5}},
               {1, "ZEPH-LINK could not open its serial port \"" + f.commPort + "\" (" +
                       (f.detail.empty() ? errorCodeMessage(DeviceUnavailable) : f.detail) + ")."});
  if (code == InputPastEnd && where == L::ViewLine) return go({}, R::ViewLineCount);
  if (where == L::PrinterEcho)
    return go(
        {Beep{}, ShowStatus{"Check printer then press any key ..."}, WaitKey{}, RedrawStatus{}},
        R::Retry);
  int n = static_cast<int>(code);
  return end(
      {Tone{80, 4}, Tone{55, 6},
       Highlight{std::string(kFallbackLabel) + numberString(n) + " occured at line number " +
                 numberString(locationNumber(where))}},
      {2, std::string(errorCodeMessage(code)) + " in line" + numberString(locationNumber(where))});
}

}  // namespace zl
