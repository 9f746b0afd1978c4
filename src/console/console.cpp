/*
 * Writes text into the screen model and, in a graphics mode, draws the same glyphs as pixels; it
 * also reads keys and hands notes to the sound. Glyphs go through putGlyph(), which leaves the
 * cursor on a filled last column and notes a pending wrap, so code that moves the cursor has to
 * carry out or drop that wrap first. Key reads refresh the display before they look for a key, so
 * output shows while the program waits. tone() and playMusic() sleep through the foreground time,
 * while startTone() and startMusic() return it.
 */
#include "console/console.h"

#include <algorithm>

#include "console/char_width.h"
#include "console/control_codes.h"
#include "console/cp437.h"
#include "console/number_text.h"
#include "platform/platform_error.h"

namespace zl {

Console::Console(ScreenModel& screen, KeyInput& keys, SoundSink& sound, Waiter& waiter)
    : screen_(screen), keys_(keys), sound_(sound), waiter_(waiter) {}

void Console::wrapIfPending() {
  if (!wrapPending_) return;
  wrapPending_ = false;
  newLine();
}

void Console::newLine() {
  // This step takes the place of a wrap still due: on an 80-column screen, 80 characters and a
  // carriage return move down one row, not two.
  wrapPending_ = false;
  int row = screen_.cursorRow();
  // A cursor below the last text row also scrolls the text and comes back up to that row. The
  // pixels scroll along, so drawn glyphs stay with their cells.
  if (row >= ScreenModel::kTextRows) {
    screen_.scrollText(attr());
    Graphics& g = screen_.graphics();
    if (g.mode() != ScreenMode::Text) g.scrollText(bg_);
    row = ScreenModel::kTextRows;
  } else {
    ++row;
  }
  screen_.moveCursor(row, 1);
}

void Console::putGlyph(std::uint8_t code, char32_t unicode, int columns) {
  wrapIfPending();
  // A wide character that the last column cannot hold goes on the next line.
  if (columns == 2 && screen_.cursorCol() == screen_.width()) newLine();
  int row = screen_.cursorRow();
  int col = screen_.cursorCol();
  screen_.set(row, col, Cell{code, attr(), unicode});
  if (columns == 2) screen_.set(row, col + 1, Cell{' ', attr(), kRightHalf});
  Graphics& g = screen_.graphics();
  if (g.mode() != ScreenMode::Text) g.drawChar(row, col, code, fg_ & 15, bg_, screen_.width());
  // At width 80 a glyph in column 80 gives last = 80: the cursor stays and the wrap waits for the
  // next glyph, so a full line does not scroll by itself. On row kRows no wrap is noted, and
  // further glyphs overwrite the last column.
  int last = col + columns - 1;
  if (last < screen_.width()) {
    screen_.moveCursor(row, last + 1);
  } else {
    screen_.moveCursor(row, last);
    if (row < ScreenModel::kRows) wrapPending_ = true;
  }
}

void Console::writeChar(char32_t c) {
  if (std::optional<std::uint8_t> code = cp437CodeOf(c)) return putGlyph(*code);
  int columns = charWidth(c);
  if (columns > 0) putGlyph('?', c, columns);  // combining marks are left out
}

void Console::writeText(std::string_view text) {
  for (unsigned char c : text) {
    switch (c) {
      case kBell:
        beep();
        break;
      case kCursorRight: {
        wrapIfPending();
        int col = screen_.cursorCol();
        if (col < screen_.width())
          screen_.moveCursor(screen_.cursorRow(), col + 1);
        else if (screen_.cursorRow() < ScreenModel::kRows)
          newLine();
        break;
      }
      case kCursorLeft: {
        // With a wrap due the cursor still stands on the last glyph, so dropping the wrap is the
        // step left. kEraseLeft relies on it: left drops the wrap, the blank overwrites that glyph
        // and makes a wrap due again, left drops it.
        if (wrapPending_) {
          wrapPending_ = false;
          break;
        }
        int row = screen_.cursorRow();
        int col = screen_.cursorCol();
        if (col > 1)
          screen_.moveCursor(row, col - 1);
        else if (row > 1)
          screen_.moveCursor(row - 1, screen_.width());
        break;
      }
      case kCarriageReturn:
      case kLineFeed:
        newLine();
        break;
      case kFormFeed:
        clearScreen();
        break;
      case kTab: {
        // Blanks up to the next tab stop (9, 17, 25, ...), at least one. The
        // run ends at the last column: row 25 keeps the cursor there instead
        // of wrapping, so waiting for the cursor to move on would never end.
        wrapIfPending();
        int col = screen_.cursorCol();
        // From column 12 the stop is 11 / 8 * 8 + 9 = 17, five blanks away; from column 79 of 80
        // it is 81, two blanks away.
        int stop = std::min((col - 1) / 8 * 8 + 9, screen_.width() + 1);
        for (int n = stop - col; n > 0; --n) putGlyph(' ');
        break;
      }
      default:
        putGlyph(c);
    }
  }
}

void Console::writeLine(std::string_view text) {
  writeText(text);
  writeText("\r");
}

void Console::writeNumber(double n) {
  writeText(numberText(n));
}

void Console::setCursor(std::optional<int> row, std::optional<int> col,
                        std::optional<bool> visible) {
  // A new position cancels a due wrap; a call that changes only the visibility leaves it due.
  if (row || col) {
    wrapPending_ = false;
    screen_.moveCursor(row.value_or(screen_.cursorRow()), col.value_or(screen_.cursorCol()));
  }
  if (visible) screen_.showCursor(*visible);
}

void Console::setColours(std::optional<int> fg, std::optional<int> bg) {
  // The foreground is clamped, the background is masked: foreground 40 becomes 31, background 9
  // becomes 1.
  if (fg) fg_ = std::clamp(*fg, 0, 31);
  if (bg) bg_ = *bg & 7;
}

void Console::clearScreen() {
  wrapPending_ = false;
  screen_.clearRows(1, ScreenModel::kRows, attr());
  clearPixels();
  screen_.moveCursor(1, 1);
}

void Console::clearToEndOfLine() {
  int row = screen_.cursorRow();
  int col = screen_.cursorCol();
  // The blanks take the attribute of the cell under the cursor, not the current colours.
  std::uint8_t a = screen_.at(row, col).attr;
  for (int c = col; c <= screen_.width(); ++c) screen_.set(row, c, Cell{' ', a});
  Graphics& g = screen_.graphics();
  if (g.mode() != ScreenMode::Text)
    g.clearCells(row, col, screen_.width(), screen_.width(), attrBackground(a));
}

// Gives 0 off the screen; the column limit is kMaxCols, not the current width.
int Console::charAt(int row, int col) const {
  if (row < 1 || row > ScreenModel::kRows || col < 1 || col > ScreenModel::kMaxCols) return 0;
  return screen_.at(row, col).ch;
}

int Console::attrAt(int row, int col) const {
  if (row < 1 || row > ScreenModel::kRows || col < 1 || col > ScreenModel::kMaxCols) return 0;
  return screen_.at(row, col).attr;
}

void Console::setWidth(int columns) {
  wrapPending_ = false;
  screen_.setWidth(columns > 40 ? 80 : 40, attr());
  clearPixels();
}

void Console::clearPixels() {
  // In a graphics mode the background colour is the colour of pixel value 0.
  Graphics& g = screen_.graphics();
  if (g.mode() == ScreenMode::Text) return;
  g.setBackground(bg_);
  g.clear();
}

void Console::setMode(int mode, int colourSwitch, int, int) {
  if (mode < 0 || mode > 2) throw PlatformError(ErrorCode::IllegalFunction, "screen mode");
  screen_.graphics().setMode(static_cast<ScreenMode>(mode), colourSwitch);
  wrapPending_ = false;
  screen_.setWidth(mode == 1 ? 40 : 80, attr());
}

Key Console::readTypedKey() {
  if (display_) display_->refresh(false);
  // The receive path looks for a key after every character: most often
  // there is none, which hasKey() says for less than taking one.
  if (!keys_.hasKey()) return {};
  return keys_.nextKey().value_or(Key{});
}

Key Console::readKey() {
  for (;;) {
    Key k = readTypedKey();
    if (!k.isUnicode()) return k;
  }
}

Key Console::waitKey() {
  for (;;) {
    Key k = readKey();
    if (!k.empty()) return k;
    // Input need not bring a key: it may be a character that readKey() drops, so the loop looks
    // again.
    waiter_.waitInput(std::nullopt, kKeyInput);
  }
}

std::optional<std::string> Console::readLineRaw() {
  std::string line;
  for (;;) {
    Key k = waitKey();
    if (isExtended(k)) continue;
    unsigned char c = static_cast<unsigned char>(k.character());
    if (c == kCarriageReturn || c == kEscape) {
      writeText("\r");
      if (c == kEscape) return std::nullopt;
      return line;
    }
    if (c == kBackspace) {
      // Backspace on an empty line erases nothing, so a prompt in front of the input stays.
      if (!line.empty()) {
        line.pop_back();
        writeText(kEraseLeft);
      }
      continue;
    }
    line += static_cast<char>(c);
    writeText(std::string(1, static_cast<char>(c)));
  }
}

void Console::beep() {
  sound_.bell();
}

void Console::tone(double hz, double tickCount) {
  waiter_.sleep(startTone(hz, tickCount));
}

Duration Console::startTone(double hz, double tickCount) {
  Duration d = ticks(tickCount);
  // A rest is not handed to the sound, but its length is still returned, so tone() sleeps through
  // it.
  if (hz != 32767) sound_.tone(hz, d, false);
  return d;
}

void Console::queueNote(const Note& n) {
  sound_.tone(n.hz, n.sound, n.background);
  if (n.silence.count() > 0) sound_.tone(0, n.silence, n.background);
}

void Console::playMusic(std::string_view text) {
  for (const Note& n : parseMusic(text, music_)) {
    if (n.background) {
      queueNote(n);
    } else {
      // Foreground notes are handed over one at a time; the sleep covers the gap behind the note,
      // so no rest is queued.
      sound_.tone(n.hz, n.sound, false);
      waiter_.sleep(n.sound + n.silence);
    }
  }
}

Duration Console::startMusic(std::string_view text) {
  Duration foreground{};
  for (const Note& n : parseMusic(text, music_)) {
    queueNote(n);
    // Background notes are queued too but add nothing to the time returned.
    if (!n.background) foreground += n.sound + n.silence;
  }
  return foreground;
}

void Console::pauseTicks(double tickCount) {
  waiter_.sleep(ticks(tickCount));
}

void Console::refresh(bool force) {
  if (display_) display_->refresh(force);
}

}  // namespace zl
