// Feeds arbitrary bytes through the terminal loop's receive path, with
// escape sequences and remote screen commands interpreted (graphics on,
// carrier present). The first byte sets the size of the pieces in which the
// rest arrives, two seconds apart, so that sequences and commands also miss
// their deadlines. The run ends when the program would wait for input that
// will never come.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "console/console.h"
#include "platform/dos_file_system.h"
#include "session/core/session.h"
#include "session/terminal_loop.h"
#include "support/fake_line.h"
#include "support/fake_printer.h"
#include "support/recording_sound.h"
#include "support/scripted_keys.h"
#include "support/temp_dir.h"
#include "support/virtual_clock.h"

namespace zl::test {
namespace {

struct Exhausted {};

// Timed waits pass at once on virtual time; an untimed wait with nothing
// ready lets two seconds pass and the next piece arrive, and ends the run
// when there is none.
class FuzzWaiter final : public Waiter {
 public:
  explicit FuzzWaiter(VirtualClock& clock) : clock_(clock) {}
  // Delivers the next piece; false when all have arrived.
  std::function<bool()> nextPiece;
  void addSource(EventSource& s) override { sources_.push_back(&s); }
  void removeSource(EventSource& s) override {
    sources_.erase(std::remove(sources_.begin(), sources_.end(), &s), sources_.end());
  }
  void waitInput(std::optional<Duration> timeout, unsigned kinds) override {
    unsigned ready = 0;
    for (EventSource* s : sources_) ready |= s->readyInput();
    if (ready & kinds) return;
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
  std::vector<EventSource*> sources_;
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

}  // namespace
}  // namespace zl::test

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zl;
  using namespace zl::test;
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
  w.waiter.nextPiece = nullptr;
  w.waiter.removeSource(w.keys);
  return 0;
}
