#pragma once
// The error decision: from a failure's code, its location and the few facts
// of the moment, what is shown, whether the error log gets an entry, and where
// the program goes on (or that it ends). Pure: act() carries it out.

#include <string>
#include <variant>
#include <vector>

#include "platform/platform_error.h"
#include "session/core/error_location.h"

namespace zl {

// What the decision needs to know of the moment of the failure.
struct ErrorFacts {
  bool xmodemReceive = false;   // an XMODEM receive runs (its file is open)
  bool xmodemSend = false;      // an XMODEM send runs
  bool captureActive = false;   // a capture (or XMODEM receive) is in progress
  bool printerOn = false;       // printer copy is on
  bool wmodemExchange = false;  // a WMODEM exchange is in progress
  bool crSubstBang = false;     // the C/R substitute is "!": nothing is logged
  bool fileSpecIsLog = false;   // the file named is the log itself: nothing is logged
  bool repeated = false;        // the failure before was this one, at the same place
  bool lineGone = false;        // the serial device has gone away and is waited for
  bool lineBack = false;        // ... and is back already: the loop will not see it gone
  // Names the messages show.
  std::string dialEntry{};     // the dial entry's number as typed
  std::string dumpPath{};      // the screen dump file
  std::string commPort{};      // the serial port's name
  std::string settingsPath{};  // the settings file
  std::string keyPath{};       // the function key file
  std::string dirPath{};       // the dialing directory file
  std::string fileDrive{};     // the drive of the program's files; empty: the start directory
  std::string detail{};        // what the failure itself tells (the holder of a locked device)
};

// The effects, each in the order act() performs them. Texts are CP437.
namespace effect {
struct Pause {  // a silent pause; the line is left alone meanwhile
  double ticks;
  bool operator==(const Pause&) const = default;
};
struct Beep {
  bool operator==(const Beep&) const = default;
};
struct Tone {
  double hz;
  double ticks;
  bool operator==(const Tone&) const = default;
};
struct Cursor {
  int row;
  int col;
  bool operator==(const Cursor&) const = default;
};
struct RestoreCursor {  // back to the cursor position the command saved
  bool operator==(const RestoreCursor&) const = default;
};
struct Line {  // the text and a line end
  std::string text;
  bool operator==(const Line&) const = default;
};
struct Text {  // the text, no line end
  std::string text;
  bool operator==(const Text&) const = default;
};
struct Highlight {  // statusText = text, shown as "<<text>>" at the cursor
  std::string text;
  bool operator==(const Highlight&) const = default;
};
struct SetStatus {  // statusText = text, not shown
  std::string text;
  bool operator==(const SetStatus&) const = default;
};
struct ShowStatus {  // statusText = text, shown on the status line
  std::string text;
  bool operator==(const ShowStatus&) const = default;
};
struct HighlightedText {  // the text in the highlight colour
  std::string text;
  bool operator==(const HighlightedText&) const = default;
};
struct WaitKey {
  bool operator==(const WaitKey&) const = default;
};
struct RedrawStatus {
  bool operator==(const RedrawStatus&) const = default;
};
struct PrinterCopyOff {  // printerOn = false
  bool operator==(const PrinterCopyOff&) const = default;
};
struct ClosePrinter {
  bool operator==(const ClosePrinter&) const = default;
};
struct SendXoff {  // XOFF to the line; xoffSent = true
  bool operator==(const SendXoff&) const = default;
};
struct Discard {  // reads and drops at most `most` of the bytes waiting
  int most;
  bool operator==(const Discard&) const = default;
};
struct ClearScreen {
  bool operator==(const ClearScreen&) const = default;
};
struct Notice {  // kept for the proceed line that ends start-up (notices.h)
  std::string text;
  bool operator==(const Notice&) const = default;
};
}  // namespace effect

using ErrorEffect =
    std::variant<effect::Pause, effect::Beep, effect::Tone, effect::Cursor, effect::RestoreCursor,
                 effect::Line, effect::Text, effect::Highlight, effect::SetStatus,
                 effect::ShowStatus, effect::HighlightedText, effect::WaitKey, effect::RedrawStatus,
                 effect::PrinterCopyOff, effect::ClosePrinter, effect::SendXoff, effect::Discard,
                 effect::ClearScreen, effect::Notice>;

// The end of the program: its exit status and the text for the user's own
// screen once the program's screen is gone.
struct ProgramEnd {
  int status;
  std::string message;
  bool operator==(const ProgramEnd&) const = default;
};

struct ErrorDecision {
  ErrorCode code;  // as handled: a printer that is not there counts as a timeout
  Location where;
  bool log = false;  // append the two-line entry to the error log first
  std::vector<ErrorEffect> effects;
  std::variant<Resume, ProgramEnd> then;
};

ErrorDecision decideError(ErrorCode code, Location where, const ErrorFacts& facts);

// The run-time's own message for a code, shown when the program ends on it.
const char* errorCodeMessage(ErrorCode code);

// The file error text for a code; empty for codes that have none.
std::string fileErrorText(ErrorCode code);

// The line that tells that the serial device of `commPort` is there again
// (CP437).
std::string deviceBackLine(const std::string& commPort);

}  // namespace zl
