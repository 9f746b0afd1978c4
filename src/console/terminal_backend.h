#pragma once
// Shows the screen model in the user's terminal.
//
// The output is written directly in a small fixed subset of ECMA-48 and xterm
// controls (CUP, SGR 0/1/5/30-37/40-47/90-97, ED 2, DECTCEM ?25h/l), in UTF-8, rather than
// through curses: the model already is a cell buffer with dirty rows, so curses
// would only keep a second copy and add its own terminfo guesses, while this
// subset behaves alike on xterm, tmux, the Linux console and libvterm (which
// the tests use to read the output back).
//
// Layout: the 80 x 25 screen at the top left of the terminal. The 40-column
// mode is shown centred (terminal columns 21-60), one terminal column a cell,
// so that box-drawing characters still join.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "console/display.h"
#include "console/graphics_render.h"
#include "console/graphics_view.h"
#include "console/screen.h"
#include "console/terminal_size.h"
#include "platform/clock.h"

namespace zl {

enum class TerminalKind {
  Xterm,         // xterm and alike (tmux, screen, rxvt): bright colours as SGR 90-97
  LinuxConsole,  // TERM=linux: bright colours as bold + SGR 30-37
};

// The kind of terminal a TERM value names.
TerminalKind terminalKindFor(std::string_view term);

class TerminalBackend final : public Display {
 public:
  using Writer = std::function<void(std::string_view)>;
  // Sends more of what earlier writes left queued; true when all has gone.
  using Flusher = std::function<bool()>;

  // Every refresh goes to `write` in one piece. With `flush`, a refresh waits
  // until the terminal has taken the last one, so that a terminal that reads
  // slowly gets fewer, fresher screens rather than a growing queue of old ones.
  TerminalBackend(ScreenModel& screen, const Clock& clock, TerminalKind kind, Writer write,
                  Flusher flush = {});

  // Sends what changed; without `force`, nothing when the last refresh was
  // less than 1/60 s before the waiter's latest poll (Clock::atLastPoll: no
  // clock reading). Nothing either while the last refresh has not gone: what
  // changed meanwhile goes with the next one.
  void refresh(bool force) override;
  // The terminal now has this size: the next refresh redraws everything.
  void resize(TerminalSize size);
  // The terminal lost what it showed and its modes (the program was stopped
  // and is back on a fresh alternate screen): the next refresh redraws
  // everything and sets every mode again.
  void redrawAll();
  // Sounds the terminal's bell; while a refresh is still being sent, one
  // bell waits for the next (bells rung meanwhile sound as one).
  void bell();
  // Asks the terminal for its device attributes; the answer comes as a
  // reply to the keyboard (see TtyKeyboard::setReplyHandler).
  void askAttributes() { write_("\x1b[c"); }
  // A reply of the terminal to a query. Device attributes that list sixel
  // graphics have the graphics modes drawn as pixels (else as a
  // block-character picture) and make the back end ask for the largest sixel
  // image the terminal shows now, asked again at every resize; the answer
  // bounds the image.
  void takeReply(std::string_view reply);

 private:
  void drawText();
  void renderGraphicsMode();
  GraphicsTarget graphicsTarget() const;
  void drawSizeMessage();
  void clearTerminal();
  // `wide`: the cell and the next are one character two columns wide.
  void putCell(int row, int termCol, Cell cell, bool wide = false);
  void moveTo(int row, int col);
  void setPen(std::uint8_t attr);
  void placeCursor(int left);

  static constexpr Duration kMinInterval = std::chrono::nanoseconds(1'000'000'000 / 60);

  ScreenModel& screen_;
  const Clock& clock_;
  TerminalKind kind_;
  Writer write_;
  Flusher flush_;
  bool bellWaiting_ = false;
  TerminalSize size_;
  bool sixel_ = false;
  std::optional<ImageSize> imageLimit_;  // the largest sixel image, when told
  GraphicsView graphicsView_;

  std::string out_;
  // What the terminal shows, by model cell (valid when !fullRedraw_).
  std::array<Cell, ScreenModel::kRows * ScreenModel::kMaxCols> shown_{};
  bool fullRedraw_ = true;
  bool sizeMessageShown_ = false;
  int drawnWidth_ = 0;
  bool drawnGraphics_ = false;
  std::uint64_t drawnVersion_ = 0;
  std::uint64_t drawnPixels_ = 0;
  std::optional<Duration> lastDraw_;
  // The terminal's own state; empty or 0 when not known.
  int curRow_ = 0, curCol_ = 0;
  std::optional<std::uint8_t> pen_;  // the PC attribute its SGR state draws
  std::optional<bool> cursorShown_;
};

}  // namespace zl
