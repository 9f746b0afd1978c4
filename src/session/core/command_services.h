#pragma once
// Services that every command shares: the attention signal, the status line
// on row 25, the end and cancel steps, and the stored-string display.

#include <string>
#include <string_view>

#include "console/screen.h"
#include "session/core/loop_entry.h"

namespace zl {

class Session;

// Row 25, below the rows that scroll: the status line.
inline constexpr int kStatusRow = ScreenModel::kRows;

// A beep, or with sound off a silent pause of 10 ticks.
void alert(Session& s);
// Reads a key without waiting: true for Esc. Any other key is dropped (the
// transfers' check between their waits).
bool escPressed(Session& s);
// Writes `text` at row `row`, column `col`, leaving the cursor after it.
void writeAt(Session& s, int row, int col, std::string_view text);
// The text on row 25 between the two arrows, in reversed colours.
void showStatus(Session& s, std::string_view text);
// Row 25 as it should be after a command: the temporary Alt key row when it
// was asked for (altKeysShown) and a key is set, else the transfer status
// while one runs, else the help line or a blank row.
void redrawStatusLine(Session& s);
// The row of the ten temporary Alt keys on row 25: ten fields of 8 columns,
// the key's digit in normal colours, then the first 7 characters of its
// string in reversed colours (the last field has 6: column 80 is never
// written). The cursor stays where it was. Draws nothing and returns false
// when all ten strings are empty.
bool drawAltKeyRow(Session& s);
// "<<" statusText ">>" at the cursor in the highlight colour.
void highlightStatus(Session& s);
// An empty line, a silent pause of 10 ticks, then the top of the loop.
Next finishCommand(Session& s);
// The attention signal, the "Cancelled" banner, then finishCommand().
Next cancelCommand(Session& s);
// Writes a stored string so that its control characters can be seen.
void showStored(Session& s, std::string_view text);
// The same for the first `width` characters, blank-filled to `width`, in the
// colours in force (a highlighted character goes back to them).
void showStoredField(Session& s, std::string_view text, std::size_t width);
// Normal colours: fgColour on bgColour.
void normalColours(Session& s);
// Reversed colours: bgColour on fgColour.
void reversedColours(Session& s);
// Writes `text` in highColour on bgColour, then the normal colours again.
void writeHighlighted(Session& s, std::string_view text);

// Texts shared by many commands (CP437).
inline constexpr std::string_view kEnterSymbol = "\x11\xc4\xd9";  // the Enter key: ◄─┘
const std::string& proceedBanner();
const std::string& cancelledBanner();

}  // namespace zl
