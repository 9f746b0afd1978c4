#pragma once
// What the interpreter of the remote's bytes asks for. The parser only
// produces these; carryOut() (remote_effects.h) performs them in order.

#include <string>
#include <variant>

#include "session/remote/remote_args.h"
#include "session/remote/remote_codes.h"

namespace zl::remote {

// Cursor.
struct MoveBy {  // one row or column, kept on the screen
  int rows;
  int cols;
};
struct CursorTo {  // nothing when the place is off the screen
  int row;
  int col;
};
struct CursorToClamped {  // brought into rows 1-24 and the screen width
  int row;
  int col;
};

// Clearing and the screen's shape.
struct ClearToEndOfLine {};
struct ClearToEndOfScreen {};  // at row 1, column 1 the whole screen
struct ClearScreen {};
struct SetWidth {
  int columns;
};
struct SetScreenMode {  // an unknown mode does nothing
  int mode;
  int colourSwitch;
  int activePage;
  int visualPage;
};
// The screen was cleared under the status line: the Alt key list is no
// longer shown, and row 25 is drawn again.
struct StatusLineLost {};

// Colours: the attribute state of the session, then the colours in force
// made from it (bold + foreground + blink on background).
struct ResetAttributes {};
struct SetBold {};
struct SetBlink {};
struct SetForeground {
  int colour;
};
struct SetBackground {
  int colour;
};
struct ShowAttributes {};

// Text, the line, the capture file, sound.
struct ShowText {  // a sequence that timed out or grew too long
  std::string text;
};
struct Reply {  // bytes to send to the remote
  std::string bytes;
};
struct CaptureText {  // written to the capture file while capture is on
  std::string text;
};
struct PlayMusic {  // a music macro string, unless the sound is off
  std::string text;
};
// The remote asks for a line typed by the user.
struct TypedLine {};
// A complete remote screen command.
struct Command {
  RemoteCode code;
  RemoteArgs args;
};

using Action = std::variant<MoveBy, CursorTo, CursorToClamped, ClearToEndOfLine, ClearToEndOfScreen,
                            ClearScreen, SetWidth, SetScreenMode, StatusLineLost, ResetAttributes,
                            SetBold, SetBlink, SetForeground, SetBackground, ShowAttributes,
                            ShowText, Reply, CaptureText, PlayMusic, TypedLine, Command>;

}  // namespace zl::remote
