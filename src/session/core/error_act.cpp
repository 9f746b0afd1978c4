/*
 * Carries out an ErrorDecision: writes the log entry if asked, performs the effects in their
 * listed order, then returns the resume or ends the program by throwing ProgramExit. The effects
 * work on the same console, printer, line and state as the commands do. While they run, the serial
 * port is no source of the waiter.
 */
#include "session/core/error_act.h"

#include "console/control_codes.h"
#include "console/number_text.h"
#include "platform/bios.h"
#include "platform/program_exit.h"
#include "session/core/command_services.h"
#include "session/core/notices.h"
#include "session/core/seconds_clock.h"
#include "session/core/session.h"

namespace zl {

namespace {

// Takes the serial port out of the waiter's sources for as long as it lives,
// so that a pause or a key wait never reads the line.
class LineLeftAlone {
 public:
  // The session must outlive this object, as the destructor puts the port back through it. Copying
  // is deleted because each copy would add the port once more.
  explicit LineLeftAlone(Session& s) : s_(s) { s_.io.waiter.removeSource(s_.serial); }
  ~LineLeftAlone() { s_.io.waiter.addSource(s_.serial); }
  LineLeftAlone(const LineLeftAlone&) = delete;
  LineLeftAlone& operator=(const LineLeftAlone&) = delete;

 private:
  Session& s_;
};

// One overload for each kind of effect; std::visit does not compile while a kind in the variant
// has none that fits.
struct Perform {
  Session& s;
  void operator()(const effect::Pause& e) { s.con.pauseTicks(e.ticks); }
  void operator()(const effect::Beep&) { s.con.beep(); }
  void operator()(const effect::Tone& e) { s.con.tone(e.hz, e.ticks); }
  void operator()(const effect::Cursor& e) { s.con.setCursor(e.row, e.col); }
  void operator()(const effect::RestoreCursor&) {
    s.con.setCursor(s.state.savedRow, s.state.savedCol);
  }
  void operator()(const effect::Line& e) { s.con.writeLine(e.text); }
  void operator()(const effect::Text& e) { s.con.writeText(e.text); }
  void operator()(const effect::Highlight& e) {
    // Stored first, because highlightStatus() takes its text from the state and not from a
    // parameter.
    s.state.statusText = e.text;
    highlightStatus(s);
  }
  void operator()(const effect::SetStatus& e) { s.state.statusText = e.text; }
  void operator()(const effect::ShowStatus& e) {
    s.state.statusText = e.text;
    showStatus(s, e.text);
  }
  void operator()(const effect::HighlightedText& e) { writeHighlighted(s, e.text); }
  void operator()(const effect::WaitKey&) { s.con.waitKey(); }
  void operator()(const effect::RedrawStatus&) { redrawStatusLine(s); }
  void operator()(const effect::PrinterCopyOff&) { s.state.printerOn = false; }
  void operator()(const effect::ClosePrinter&) { s.printer.reset(); }
  void operator()(const effect::SendXoff&) {
    s.serial.write(std::string_view(&kXoff, 1));
    // Set only once the XOFF is written; releaseXoff() relies on it to know whether an XON is
    // owed.
    s.state.xoffSent = true;
  }
  void operator()(const effect::Discard& e) {
    std::size_t waiting = s.serial.bytesWaiting();
    std::size_t most = static_cast<std::size_t>(e.most);
    // Asks for no more than is already waiting: with 300 bytes there and a limit of 100 it drops
    // 100, with 20 there it drops 20.
    s.serial.read(waiting < most ? waiting : most);
  }
  void operator()(const effect::ClearScreen&) { s.con.clearScreen(); }
  void operator()(const effect::Notice& e) { addNotice(s, e.text); }
};

}  // namespace

void writeErrorLog(Session& s, ErrorCode code, Location where) {
  BiosInputs bios;
  bios.serialPort = s.serial.isOpen();
  int mode = s.con.mode();
  // Console modes 1 and 2 become BIOS modes 4 and 6; otherwise the width decides, so 40 columns
  // give 1 and 80 give 3.
  bios.videoMode = mode == 1 ? 4 : mode == 2 ? 6 : (s.con.width() <= 40 ? 1 : 3);
  bios.columns = s.con.width();
  std::string line1 = todayText(s) + " " + timeOfDayText(s) + " Error #" +
                      numberString(static_cast<int>(code)) + " occured in line" +
                      numberString(locationNumber(where)) + " on " + s.state.currentDrive +
                      s.state.currentDir + " def=" + s.settings.value(kDefaultDrive);
  std::string line2;
  for (int offset : {0x00, 0x08, 0x10, 0x13, 0x15, 0x49, 0x4A})
    line2 += numberString(biosByte(bios, offset));
  try {
    auto log = s.io.files.open(s.derived.errorLogPath, OpenMode::Append);
    log->write(line1 + "\r\n" + line2 + "\r\n");
  } catch (const PlatformError&) {
    // The log must never fail loudly: the handler is already handling one failure.
  }
}

Resume act(Session& s, const ErrorDecision& d) {
  // Lives until the function is left, so the port returns to the waiter after the last effect,
  // also when ProgramExit is thrown.
  LineLeftAlone quiet(s);
  if (d.log) writeErrorLog(s, d.code, d.where);
  for (const ErrorEffect& e : d.effects) {
    // The try is inside the loop so that one failed effect costs only itself.
    try {
      std::visit(Perform{s}, e);
    } catch (const PlatformError&) {
      // A failure while a failure is handled is not handled again: its
      // effect is left out and the others go on.
    }
  }
  // Tested after the effects, so that their messages and key waits come before the program ends.
  // Otherwise `then` holds a Resume, which the caller has to carry out.
  if (const ProgramEnd* end = std::get_if<ProgramEnd>(&d.then))
    throw ProgramExit{end->status, end->message};
  return std::get<Resume>(d.then);
}

}  // namespace zl
