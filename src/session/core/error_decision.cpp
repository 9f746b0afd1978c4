#include "session/core/error_decision.h"

#include <optional>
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

std::string deviceBackLine(const std::string& commPort) {
  return cp("═══ The serial device ") + portDevice(commPort) + " is back";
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

namespace {

// The cases in the order in which they are tested; the first that applies
// decides. Each group gives nothing when none of its cases applies. The log
// step applies to every failure past the two device cases.
class Decider {
 public:
  Decider(ErrorCode code, Location where, const ErrorFacts& f) : code_(code), where_(where), f_(f) {
    using enum ErrorCode;
    using L = Location;
    // A printer that is not there, or cannot be opened by its name, is a
    // printer that does not answer: printer copy goes off and the program
    // goes on. Only a missing serial port ends the program.
    if ((code_ == DeviceUnavailable || code_ == BadFileName) &&
        (where_ == L::PrinterOn || where_ == L::PrinterEcho || where_ == L::ViewPrint))
      code_ = DeviceTimeout;
  }

  ErrorDecision decide() {
    if (code_ == ErrorCode::DeviceIoError) return deviceError();
    log_ = logged(where_, f_);
    if (auto d = lineAndPrinter()) return *d;
    if (auto d = filesAndDisk()) return *d;
    if (auto d = startUpFiles()) return *d;
    return lastCases();
  }

 private:
  using Decided = std::optional<ErrorDecision>;

  ErrorDecision go(std::vector<ErrorEffect> effects, Resume r) const {
    return ErrorDecision{code_, where_, log_, std::move(effects), r};
  }
  ErrorDecision end(std::vector<ErrorEffect> effects, ProgramEnd e) const {
    return ErrorDecision{code_, where_, log_, std::move(effects), std::move(e)};
  }

  ErrorDecision deviceError() {
    using L = Location;
    // A device that has gone is said once (the port reports its loss once)
    // and waited for by the line; a passing error gets a moment to settle.
    std::vector<ErrorEffect> effects{
        Pause{inWmodem(where_) ? kWmodemSettleTicks : kLineSettleTicks}};
    if (f_.lineGone) {
      log_ = logged(where_, f_);
      effects = {Beep{}, Line{""},
                 Line{cp("═══ The serial device ") + portDevice(f_.commPort) +
                      " is gone; waiting for it ..."}};
      if (f_.lineBack) effects.push_back(Line{deviceBackLine(f_.commPort)});
    }
    if (inWmodem(where_)) return go(effects, Resume::WmodemReader);
    // The start waits exist only inside the XMODEM loops, while they run.
    bool startWait = (where_ == L::XmodemReceive && f_.xmodemReceive) ||
                     (where_ == L::XmodemSend && f_.xmodemSend);
    return go(effects, startWait ? Resume::XmodemStartWait : Resume::LoopTop);
  }

  // The settings, the printer, a dial entry, the line's time-out and
  // overflow.
  Decided lineAndPrinter() const {
    using enum ErrorCode;
    using L = Location;
    using R = Resume;
    if (where_ == L::SettingsRead) return go({}, R::SettingsTemplate);
    // The transfer is refused, and the other side told why; the exchange
    // goes on. (A name from the other side must not end the program.)
    if (where_ == L::WmodemOpen) return go({Beep{}}, R::Skip);
    if (where_ == L::PrinterSettings) return go({}, R::Skip);
    if (code_ == OutOfPaper)
      return go({Beep{}, Highlight{"CHECK PRINTER"}, PrinterCopyOff{}},
                where_ == L::PrinterOn ? R::LoopTop : R::Skip);
    if (where_ == L::DialOpen && code_ == BadFileName)
      return go(
          {Beep{}, Cursor{20, 1}, Line{cp("═══ Invalid parameters for entry #") + f_.dialEntry}},
          R::DirectoryRevise);
    if (where_ == L::DialStrip)
      return go(
          {Beep{}, Cursor{20, 1}, Line{cp("═══ Invalid stripping for entry #") + f_.dialEntry}},
          R::DirectoryRevise);
    if (code_ == DeviceTimeout) {
      if (f_.printerOn)
        return go(std::vector<ErrorEffect>{Highlight{"TIMEOUT"}} + printerOff(), R::Skip);
      return go({Highlight{"TIMEOUT"}, Highlight{"CHECK MODEM"}}, R::LoopTop);
    }
    // The WMODEM receiver's recovery sends its pause record and drops a
    // block.
    if (code_ == CommBufferOverflow && inWmodem(where_)) return go({}, R::WmodemOverflow);
    if (code_ == CommBufferOverflow) {
      std::vector<ErrorEffect> effects{SendXoff{}, Highlight{"OVERFLOW"},
                                       Discard{kOverflowDiscard}};
      return go(f_.printerOn ? effects + printerOff() : effects, R::LoopTop);
    }
    return std::nullopt;
  }

  // A listing, a full disk, the dump file, a prompt's file, the drive, a
  // rename.
  Decided filesAndDisk() const {
    using enum ErrorCode;
    using L = Location;
    using R = Resume;
    if (where_ == L::PromptListing)
      return go({Beep{}, Line{cp("═══ File(s) not found. Try again.")}}, R::ListingEnd);
    if (code_ == DiskFull && where_ == L::XmodemReceive && f_.xmodemReceive)
      return go({Beep{}, Line{cp("═══ DISK IS FULL")}}, R::XmodemCancel);
    if (code_ == DiskFull) {
      // A full disk within the exchange is the exchange's file: it ends the
      // exchange, not a capture that happens to be on.
      Resume r = inWmodem(where_)    ? R::WmodemEscCancel
                 : f_.captureActive  ? R::StopReceive
                 : f_.wmodemExchange ? R::WmodemEscCancel
                                     : R::DumpEnd;
      return go({Beep{}, Line{""}, Line{cp("═══ DISK IS FULL ═══")}}, r);
    }
    if (where_ == L::DumpOpen)
      return go({Cursor{1, 40}, HighlightedText{cp("═══ CAN'T OPEN ") + f_.dumpPath + cp(" ═══")},
                 RestoreCursor{}},
                R::DumpEnd);
    if (code_ == IllegalFunction) return go({}, R::LoopTop);
    if (where_ == L::PromptOpen || where_ == L::DriveChange) {
      std::vector<ErrorEffect> effects;
      if (where_ == L::PromptOpen && code_ == TooManyFiles)
        effects.push_back(Line{cp("═══ Either too many files, or")});
      std::string text = fileErrorText(code_);
      return go(effects + std::vector<ErrorEffect>{SetStatus{text}, Beep{},
                                                   Line{cp("═══ ") + text + " Try again."}},
                where_ == L::PromptOpen ? R::PromptStart : R::DriveChange);
    }
    // A new name that the platform refuses (a drive that is not there, a
    // directory that is not writable included) ends the rename only: the
    // start-up steps below would reopen the line.
    if (where_ == L::RenameFile) return go(notChanged(code_, " ... not renamed"), R::Skip);
    return std::nullopt;
  }

  // The program's own files at start-up and at the commands that open them,
  // and a file that cannot be deleted.
  Decided startUpFiles() const {
    using L = Location;
    using R = Resume;
    // The same failure again at the key step: correcting did not help. Files
    // on a drive of their own go to the start directory for this run; files
    // already there are done without.
    if (where_ == L::FunctionKeys && f_.repeated && correctable(code_)) {
      if (f_.fileDrive.empty()) return go({cannotBeUsed(f_.keyPath, code_, kNoKeys)}, R::Skip);
      return go({Notice{"\"Default drive\" " + f_.fileDrive +
                        " cannot be used; the program's files are in the start directory for "
                        "this run"}},
                R::StartDirectory);
    }
    if (correctable(code_)) {
      std::vector<ErrorEffect> effects{Beep{},
                                       Line{cp("═══ Can't read/write file in the default drive.")},
                                       Line{"Correct and hit any key to resume.."}, WaitKey{}};
      // A template that cannot be written is still in force for this run.
      if (where_ == L::SettingsTemplate) return go(effects, R::Skip);
      if (beforeFunctionKeys(where_)) return go(effects, R::StartupSettings);
      return go(effects + std::vector<ErrorEffect>{ClearScreen{}}, R::StartupKeys);
    }
    if (where_ == L::DeleteFile) return go(notChanged(code_, " ... not deleted"), R::Skip);
    // The directory or the key file that a command works on is not a file
    // (a folder, a device): named, and the command ends. The program goes on.
    if (code_ == ErrorCode::BadFileName &&
        (where_ == L::DialDirectory || where_ == L::KeyDirectory)) {
      const std::string& file = where_ == L::DialDirectory ? f_.dirPath : f_.keyPath;
      return go({ClearScreen{}, Beep{},
                 Line{cp("═══ ") + file + " cannot be used (" + errorCodeMessage(code_) + ")"}},
                R::LoopTop);
    }
    // A start-up file that cannot be used for another reason is named, and
    // start-up goes on without it.
    if (where_ == L::SettingsTemplate)
      return go({cannotBeUsed(f_.settingsPath, code_, "the defaults are in force for this run")},
                R::Skip);
    if (where_ == L::FunctionKeys) return go({cannotBeUsed(f_.keyPath, code_, kNoKeys)}, R::Skip);
    return std::nullopt;
  }

  // No serial port, a viewed file's end, the printer echo, and the fallback
  // report for everything else.
  ErrorDecision lastCases() const {
    using enum ErrorCode;
    using L = Location;
    if (code_ == DeviceUnavailable)
      return end(
          {Beep{}, Line{""}, Line{"*** This program requires that you have a serial port."},
           Line{""}, Line{""}, Text{"Returning to DOS ..."}, Pause{5}},
          {1, "ZEPH-LINK could not open its serial port \"" + f_.commPort + "\" (" +
                  (f_.detail.empty() ? errorCodeMessage(DeviceUnavailable) : f_.detail) + ")."});
    if (code_ == InputPastEnd && where_ == L::ViewLine) return go({}, Resume::ViewLineCount);
    if (where_ == L::PrinterEcho)
      return go(
          {Beep{}, ShowStatus{"Check printer then press any key ..."}, WaitKey{}, RedrawStatus{}},
          Resume::Retry);
    int n = static_cast<int>(code_);
    return end({Tone{80, 4}, Tone{55, 6},
                Highlight{std::string(kFallbackLabel) + numberString(n) +
                          " occured at line number " + numberString(locationNumber(where_))}},
               {2, std::string(errorCodeMessage(code_)) + " in line" +
                       numberString(locationNumber(where_))});
  }

  ErrorCode code_;
  const Location where_;
  const ErrorFacts& f_;
  bool log_ = false;
};

}  // namespace

ErrorDecision decideError(ErrorCode code, Location where, const ErrorFacts& f) {
  return Decider(code, where, f).decide();
}

}  // namespace zl
