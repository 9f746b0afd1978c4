/*
 * Turns a platform failure into what the user sees, what the log keeps and where the program goes
 * on. handleError runs the code and location through a chain of tests and returns the Resume value
 * of the first that matches, so the order of the tests is part of the behaviour: a broad test
 * placed earlier would hide the narrower ones after it. The helpers above it classify locations,
 * set statusText or end the program by throwing ProgramExit. Messages pass through the session's
 * statusText and console, which the helpers share.
 */
#include "session/error_handler.h"

#include "console/cp437.h"
#include "console/number_text.h"
#include "platform/bios.h"
#include "platform/program_exit.h"
#include "session/command_services.h"
#include "session/seconds_clock.h"
#include "session/session.h"

namespace zl {

namespace {

// Names the failure as a program error (12 characters with its blank).
constexpr const char* kFallbackLabel = "PROGRAM ERR ";

// Wmodem has the highest location number, 1037, so the comparison matches it alone. A new location
// numbered above it would count as WMODEM too.
bool inWmodem(Location where) {
  return locationNumber(where) >= locationNumber(Location::Wmodem);
}

// FunctionKeys itself (46) gives false: a failure there resumes at the key loading, while 12, 18
// and 20 go back to the settings.
bool beforeFunctionKeys(Location where) {
  return locationNumber(where) < locationNumber(Location::FunctionKeys);
}

// Sets statusText from a file error code; other codes leave it unchanged.
void fileErrorText(Session& s, ErrorCode code) {
  switch (code) {
    case ErrorCode::BadFileNumber:
    case ErrorCode::BadFileName:
    case ErrorCode::TooManyFiles:
      s.state.statusText = "Not a valid file name";
      break;
    case ErrorCode::FileNotFound:
      s.state.statusText = "File not found";
      break;
    case ErrorCode::WriteProtected:
      s.state.statusText = "Disk is write protected";
      break;
    case ErrorCode::DiskNotReady:
      s.state.statusText = "Check disk drive";
      break;
    case ErrorCode::DiskMediaError:
      s.state.statusText = "Disk media error";
      break;
    default:
      break;
  }
}

// The log stays untouched when the settings or function keys fail to load, when the CR substitute
// is "!", and while the log is itself the file named in fileSpec. That name is compared as exact
// text, so a path in front of it does not match.
bool shouldLog(const Session& s, Location where) {
  if (where == Location::SettingsRead || where == Location::FunctionKeys) return false;
  if (s.derived.crSubstChar == "!") return false;
  return s.state.fileSpec != "ZLK-ERR.DOC";
}

void printerOff(Session& s) {
  s.state.printerOn = false;
  s.state.statusText = "PRINTOUT OFF";
  highlightStatus(s);
  s.printer.reset();
}

// Leaves with exit code 1, where fallback() uses 2. The pause keeps the text on the screen for a
// moment before the exit.
[[noreturn]] void serialPortRequired(Session& s) {
  s.con.beep();
  s.con.writeLine();
  s.con.writeLine("*** This program requires that you have a serial port.");
  s.con.writeLine();
  s.con.writeLine();
  s.con.writeText("Returning to DOS ...");
  s.con.pauseTicks(5);
  throw ProgramExit{1, "ZEPH-LINK could not open its serial port \"" + s.derived.commPortName +
                           "\" (" + errorCodeMessage(ErrorCode::DeviceUnavailable) + ")."};
}

// The last resort for a code and location that no test in handleError took. Both numbers go into
// the status line and into the exit message.
[[noreturn]] void fallback(Session& s, ErrorCode code, Location where) {
  s.con.tone(80, 4);
  s.con.tone(55, 6);
  int n = static_cast<int>(code);
  s.state.statusText = std::string(kFallbackLabel) + numberString(n) + " occured at line number " +
                       numberString(locationNumber(where));
  highlightStatus(s);
  throw ProgramExit{
      2, std::string(errorCodeMessage(code)) + " in line" + numberString(locationNumber(where))};
}

}  // namespace

// The results are string literals, so callers may keep the pointer. A code without a case of its
// own falls out of the switch to the last line.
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

void writeErrorLog(Session& s, ErrorCode code, Location where) {
  BiosInputs bios;
  bios.serialPort = s.serial.isOpen();
  int mode = s.con.mode();
  // Translates the console's mode into BIOS numbering: 1 becomes 4 and 2 becomes 6. In other modes
  // the width decides, so 40 columns give 1 and 80 give 3.
  bios.videoMode = mode == 1 ? 4 : mode == 2 ? 6 : (s.con.width() <= 40 ? 1 : 3);
  bios.columns = s.con.width();
  std::string line1 = todayText(s) + " " + timeOfDayText(s) + " Error #" +
                      numberString(static_cast<int>(code)) + " occured in line" +
                      numberString(locationNumber(where)) + " on " + s.state.currentDrive +
                      s.state.currentDir + " def=" + s.settings.value(kDefaultDrive);
  std::string line2;
  for (int offset : {0x00, 0x08, 0x10, 0x13, 0x15, 0x49, 0x4A})
    line2 += numberString(biosByte(bios, offset));
  // Append keeps the earlier entries, and both lines go out in one write.
  try {
    auto log = s.io.files.open(s.derived.errorLogPath, OpenMode::Append);
    log->write(line1 + "\r\n" + line2 + "\r\n");
  } catch (const PlatformError&) {
    // The log must never fail loudly: the handler is already handling one failure.
  }
}

Resume handleError(Session& s, ErrorCode code, Location where) {
  Console& con = s.con;
  // A printer that is not there, or cannot be opened by its name, is a
  // printer that does not answer: printer copy goes off and the program goes
  // on. Only a missing serial port ends the program.
  if ((code == ErrorCode::DeviceUnavailable || code == ErrorCode::BadFileName) &&
      (where == Location::PrinterOn || where == Location::PrinterEcho))
    code = ErrorCode::DeviceTimeout;
  // Tested before the logging, so device I/O errors leave no log entry. The pause comes before the
  // step is tried again.
  if (code == ErrorCode::DeviceIoError) {
    if (inWmodem(where)) {
      con.pauseTicks(5);
      return Resume::WmodemReader;
    }
    con.pauseTicks(8);
    if (s.state.receiveKind == "X" || s.state.transmitKind == "X") return Resume::XmodemStartWait;
    return Resume::LoopTop;
  }

  // The code may have been changed above: a missing printer is logged as a device timeout.
  if (shouldLog(s, where)) writeErrorLog(s, code, where);

  // Whatever else went wrong with the settings file, the template replaces it, with no message
  // here.
  if (where == Location::SettingsRead) return Resume::SettingsTemplate;
  if (where == Location::PrinterSettings) return Resume::Skip;

  if (code == ErrorCode::OutOfPaper) {
    con.beep();
    s.state.statusText = "CHECK PRINTER";
    highlightStatus(s);
    s.state.printerOn = false;
    // Switching the printer on is given up as a whole; elsewhere only the failed print step is
    // left out.
    return where == Location::PrinterOn ? Resume::LoopTop : Resume::Skip;
  }
  // Only a refused parameter string leads back to the editor. A port that is unavailable while
  // dialing falls through to serialPortRequired().
  if (where == Location::DialOpen && code == ErrorCode::BadFileName) {
    con.beep();
    con.setCursor(20, 1);
    con.writeLine(cp("═══ Invalid parameters for entry #") + s.state.inputLine);
    return Resume::DirectoryRevise;
  }
  if (where == Location::DialStrip) {
    con.beep();
    con.setCursor(20, 1);
    con.writeLine(cp("═══ Invalid stripping for entry #") + s.state.inputLine);
    return Resume::DirectoryRevise;
  }
  if (code == ErrorCode::DeviceTimeout) {
    s.state.statusText = "TIMEOUT";
    highlightStatus(s);
    // The location is not consulted: while printer copy is on, a timeout is put down to the
    // printer, otherwise to the modem.
    if (s.state.printerOn) {
      printerOff(s);
      return Resume::Skip;
    }
    s.state.statusText = "CHECK MODEM";
    highlightStatus(s);
    return Resume::LoopTop;
  }
  if (code == ErrorCode::CommBufferOverflow) {
    // WMODEM has its own recovery, so no XOFF goes out and no bytes are dropped here.
    if (inWmodem(where)) return Resume::WmodemOverflow;
    s.serial.write("\x13");
    // Remembers the XOFF just sent, so that later code knows an XON is owed; readTypedLine() in
    // escape.cpp sends one.
    s.state.xoffSent = true;
    s.state.statusText = "OVERFLOW";
    highlightStatus(s);
    // At most 80 of the bytes waiting: the remote has just been told to stop.
    std::size_t waiting = s.serial.bytesWaiting();
    // The bytes read are thrown away: with 200 waiting 80 go, with 30 all 30.
    s.serial.read(waiting < 80 ? waiting : 80);
    if (s.state.printerOn) printerOff(s);
    return Resume::LoopTop;
  }
  if (where == Location::PromptListing) {
    con.beep();
    con.writeLine(cp("═══ File(s) not found. Try again."));
    return Resume::ListingEnd;
  }
  if (code == ErrorCode::DiskFull) {
    con.beep();
    if (s.state.receiveKind == "X") {
      con.writeLine(cp("═══ DISK IS FULL"));
      return Resume::XmodemCancel;
    }
    con.writeLine();
    con.writeLine(cp("═══ DISK IS FULL ═══"));
    // An active capture is ended first, even inside WMODEM. What is left after both tests is
    // treated as the screen dump.
    if (s.state.captureActive) return Resume::StopReceive;
    if (inWmodem(where)) return Resume::WmodemEscCancel;
    return Resume::DumpEnd;
  }
  if (where == Location::DumpOpen) {
    con.setCursor(1, 40);
    writeHighlighted(s, cp("═══ CAN'T OPEN ") + s.derived.screendumpPath + cp(" ═══"));
    // The message was written at row 1, column 40, so the cursor goes back to its saved place.
    con.setCursor(s.state.savedRow, s.state.savedCol);
    return Resume::DumpEnd;
  }
  // Prints only the first half of the message and does not return; the PromptOpen branch below
  // completes it with "Not a valid file name Try again."
  if (where == Location::PromptOpen && code == ErrorCode::TooManyFiles)
    con.writeLine(cp("═══ Either too many files, or"));
  if (code == ErrorCode::IllegalFunction) return Resume::LoopTop;
  if (where == Location::PromptOpen || where == Location::DriveChange) {
    // fileErrorText() leaves statusText alone for codes it does not know, so an old status would
    // otherwise appear in this message.
    s.state.statusText.clear();
    fileErrorText(s, code);
    con.beep();
    con.writeLine(cp("═══ ") + s.state.statusText + " Try again.");
    return where == Location::PromptOpen ? Resume::PromptStart : Resume::DriveChange;
  }
  if (code == ErrorCode::TooManyFiles || code == ErrorCode::WriteProtected ||
      code == ErrorCode::DiskNotReady) {
    con.beep();
    con.writeLine(cp("═══ Can't read/write file in the default drive."));
    con.writeLine("Correct and hit any key to resume..");
    con.waitKey();
    // A template that cannot be written is still in force for this run.
    if (where == Location::SettingsTemplate) return Resume::Skip;
    // Start-up is entered again at the step that failed or before it. Locations from 46 up, such
    // as Capture (110), resume at the function keys on a cleared screen.
    if (beforeFunctionKeys(where)) return Resume::StartupSettings;
    con.clearScreen();
    return Resume::StartupKeys;
  }
  // Printer locations had this code changed to a timeout at the top, so they do not end the
  // program here.
  if (code == ErrorCode::DeviceUnavailable) serialPortRequired(s);
  // Reaching the end of a viewed file is its normal finish, not a failure to report.
  if (code == ErrorCode::InputPastEnd && where == Location::ViewLine) return Resume::ViewLineCount;
  if (where == Location::PrinterEcho) {
    con.beep();
    s.state.statusText = "Check printer then press any key ...";
    showStatus(s, s.state.statusText);
    con.waitKey();
    redrawStatusLine(s);
    // The key pressed is taken as a sign that the printer is ready, so the same output is tried
    // again.
    return Resume::Retry;
  }
  // Does not return, which is why no Resume value follows.
  fallback(s, code, where);
}

}  // namespace zl
