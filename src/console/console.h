#pragma once
// Console services: text output on the screen model, keyboard reads and
// sound, with every wait going through the platform Waiter.

#include <optional>
#include <string>
#include <string_view>

#include "console/display.h"
#include "console/key_input.h"
#include "console/music.h"
#include "console/screen.h"
#include "console/sound.h"
#include "platform/waiter.h"

namespace zl {

class Console {
 public:
  Console(ScreenModel& screen, KeyInput& keys, SoundSink& sound, Waiter& waiter);

  void setDisplay(Display* display) { display_ = display; }
  ScreenModel& screen() { return screen_; }
  const ScreenModel& screen() const { return screen_; }

  // Text. Codes 7 (beep), 28/29 (right/left), 13 and 10 (new line), 12
  // (clear) and 9 (tab) act; every other code shows its glyph.
  void writeText(std::string_view text);
  void writeLine(std::string_view text = {});
  // One character as its glyph, control glyphs too (none acts); one that
  // CP437 lacks as itself, in one or two columns.
  void writeChar(char32_t c);
  void writeNumber(double n);
  void setCursor(std::optional<int> row, std::optional<int> col = {},
                 std::optional<bool> visible = {});
  int cursorRow() const { return screen_.cursorRow(); }
  int cursorColumn() const { return screen_.cursorCol(); }
  bool cursorVisible() const { return screen_.cursorVisible(); }
  // fg 0-15 (16-31 blink), bg 0-7.
  void setColours(std::optional<int> fg, std::optional<int> bg = {});
  int foreground() const { return fg_; }
  int background() const { return bg_; }
  void clearScreen();
  void clearToEndOfLine();
  int charAt(int row, int col) const;
  int attrAt(int row, int col) const;
  // 40 or 80 columns (clears the screen).
  void setWidth(int columns);
  int width() const { return screen_.width(); }
  // Mode 0 text, 1 graphics 320 x 200, 2 graphics 640 x 200; an unknown mode
  // throws error 5 (illegal function call).
  void setMode(int mode, int colourSwitch = 0, int activePage = 0, int visualPage = 0);
  int mode() const { return static_cast<int>(screen_.graphics().mode()); }

  // Keyboard.
  Key readKey();  // never waits; empty when no key
  // As readKey(), and also the typed characters that CP437 lacks, which
  // readKey() drops (only the terminal's UTF-8 line can send them).
  Key readTypedKey();
  Key waitKey();  // waits for one key
  // A line ended by Enter, echoed, with backspace; nothing when Esc ends it.
  std::optional<std::string> readLineRaw();

  // Sound.
  void beep();
  void tone(double hz, double tickCount);  // returns when done; 32767 Hz is a rest
  void playMusic(std::string_view text);
  // The same handed to the sound at once, for a caller that keeps the time
  // itself while it serves keys (the remote's sounds): how long they sound
  // in the foreground.
  Duration startTone(double hz, double tickCount);
  Duration startMusic(std::string_view text);
  void pauseTicks(double tickCount);  // a silent pause
  // Silences at once the tone that sounds and all music queued (sound off).
  void stopSound() { sound_.stop(); }

  // Shows what changed (before a wait).
  void refresh(bool force);

 private:
  void newLine();
  void putGlyph(std::uint8_t code, char32_t unicode = 0, int columns = 1);
  void wrapIfPending();
  void clearPixels();
  // Hands the note to the sound with its silence as a rest behind it.
  void queueNote(const Note& n);
  std::uint8_t attr() const { return makeAttr(fg_, bg_); }

  ScreenModel& screen_;
  KeyInput& keys_;
  SoundSink& sound_;
  Waiter& waiter_;
  Display* display_ = nullptr;
  int fg_ = 7;
  int bg_ = 0;
  bool wrapPending_ = false;
  MusicState music_;
};

}  // namespace zl
