#pragma once
// Feeds arbitrary bytes through the terminal loop's receive path in one
// emulation, with interpretation on (graphics on, carrier present). The
// first byte sets the size of the pieces in which the rest arrives, two
// seconds apart, so that sequences and commands also miss their deadlines.
// The run ends when the program would wait for input that will never come.
// Afterwards the screen must hold together: the cursor on it, and each half
// of a wide character next to the other.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "console/char_width.h"
#include "console/console.h"
#include "fuzz_waiter_sources.h"
#include "platform/dos_file_system.h"
#include "session/core/session.h"
#include "session/remote/emulations.h"
#include "session/terminal_loop.h"
#include "support/fake_line.h"
#include "support/fake_printer.h"
#include "support/recording_sound.h"
#include "support/scripted_keys.h"
#include "support/temp_dir.h"
#include "support/virtual_clock.h"

namespace zl::test {

struct Exhausted {};

// Timed waits pass at once on virtual time; an untimed wait with nothing
// ready lets two seconds pass and the next piece arrive, and ends the run
// when there is none.
class FuzzWaiter final : public FuzzWaiterSources {
 public:
  explicit FuzzWaiter(VirtualClock& clock) : clock_(clock) {}
  // Delivers the next piece; false when all have arrived.
  std::function<bool()> nextPiece;
  void waitInput(std::optional<Duration> timeout, unsigned kinds) override {
    if (ready() & kinds) return;
    if (++waits_ > 100000) throw Exhausted{};
    if (timeout) {
      clock_.advance(*timeout);
      return;
    }
    clock_.advance(std::chrono::seconds(2));
    if (!nextPiece()) throw Exhausted{};
  }
  void sleep(Duration d) override { clock_.advance(d); }
  void reset() { waits_ = 0; }

 private:
  VirtualClock& clock_;
  long waits_ = 0;
};

struct World {
  TempDir dir;
  VirtualClock clock;
  FuzzWaiter waiter{clock};
  ScriptedKeys keys;
  RecordingSound sound{clock};
  FakeWire wire;
  FakeLineOpener lines{wire};
  FakePrinters printers;
  DosFileSystem files{dir.path(), ""};
};

inline void checkScreen(const ScreenModel& screen) {
  if (screen.cursorRow() < 1 || screen.cursorRow() > ScreenModel::kRows || screen.cursorCol() < 1 ||
      screen.cursorCol() > screen.width())
    __builtin_trap();
  for (int r = 1; r <= ScreenModel::kRows; ++r) {
    for (int c = 1; c <= ScreenModel::kMaxCols; ++c) {
      const Cell& cell = screen.at(r, c);
      bool wide = cell.unicode != 0 && !isRightHalf(cell) && charWidth(cell.unicode) == 2;
      bool halfNext = c < ScreenModel::kMaxCols && isRightHalf(screen.at(r, c + 1));
      bool halfHere = isRightHalf(cell);
      bool wideBefore = c > 1 && !isRightHalf(screen.at(r, c - 1)) &&
                        screen.at(r, c - 1).unicode != 0 &&
                        charWidth(screen.at(r, c - 1).unicode) == 2;
      if (wide != halfNext || (halfHere && !wideBefore)) __builtin_trap();
    }
  }
}

inline int fuzzReceivePath(const std::uint8_t* data, std::size_t size, Emulation emulation) {
  if (size == 0) return 0;
  static World w;
  w.wire.incoming.clear();
  w.sound.clear();
  w.waiter.reset();
  ScreenModel screen;
  Console console(screen, w.keys, w.sound, w.waiter);
  Platform platform{w.clock, w.waiter, console, w.files, w.printers, w.lines, nullptr};
  Session session(platform);
  w.waiter.addSource(w.keys);
  session.serial.open("COM1:1200,N,8,1");
  useEmulation(session, emulation);
  std::size_t piece = data[0] % 64 + 1;
  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  w.waiter.nextPiece = [&] {
    if (rest.empty()) return false;
    w.wire.receive(rest.substr(0, piece));
    rest.remove_prefix(std::min(piece, rest.size()));
    return true;
  };
  w.waiter.nextPiece();
  try {
    TerminalLoop(session).run(Next::receive());
  } catch (const Exhausted&) {
  }
  if (emulation != Emulation::Pc) checkScreen(screen);
  w.waiter.nextPiece = nullptr;
  w.waiter.removeSource(w.keys);
  return 0;
}

}  // namespace zl::test
