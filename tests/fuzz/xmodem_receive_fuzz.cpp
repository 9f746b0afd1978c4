// Feeds arbitrary bytes to the XMODEM receiver as what a sender sends. The
// first byte sets the size of the pieces in which the rest arrives, the
// second the time between them (a twentieth of a second to 6.4 seconds), so
// that frames come whole, in parts and too late. Checked: every answer is
// NAK, ACK or CAN; the file is whole records; and once the far end is
// silent, the receive ends by itself within its start wait's cycles.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/console.h"
#include "fuzz_waiter_sources.h"
#include "platform/dos_file_system.h"
#include "session/core/error_handler.h"
#include "session/core/session.h"
#include "support/fake_line.h"
#include "support/fake_printer.h"
#include "support/recording_sound.h"
#include "support/scripted_keys.h"
#include "support/temp_dir.h"
#include "support/virtual_clock.h"
#include "transfer/xmodem_frame.h"
#include "transfer/xmodem_receive.h"

namespace zl::test {
namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

// 20 start cycles of 10 seconds, each with a wait of its own, and room.
constexpr Duration kSilenceEnds = std::chrono::seconds(400);

// Lets virtual time pass as the receiver waits, and hands over each piece
// when its time comes.
class FuzzWaiter final : public FuzzWaiterSources {
 public:
  FuzzWaiter(VirtualClock& clock, FakeWire& wire) : clock_(clock), wire_(wire) {}
  void start(std::string_view bytes, std::size_t piece, Duration gap) {
    rest_ = bytes;
    piece_ = piece;
    gap_ = gap;
    next_ = clock_.monotonic();
    silentSince_ = next_;
    deliver();
  }
  void waitInput(std::optional<Duration> timeout, unsigned kinds) override {
    if (ready() & kinds) return;
    // Every wait of the receiver is timed: an endless one is a finding.
    check(timeout.has_value());
    pass(*timeout);
  }
  void sleep(Duration d) override { pass(d); }

 private:
  void pass(Duration d) {
    Duration until = clock_.monotonic() + d;
    if (!rest_.empty()) until = std::min(until, next_);
    clock_.advanceTo(until);
    deliver();
    check(!rest_.empty() || clock_.monotonic() < silentSince_ + kSilenceEnds);
  }
  void deliver() {
    while (!rest_.empty() && clock_.monotonic() >= next_) {
      wire_.receive(rest_.substr(0, piece_));
      rest_.remove_prefix(std::min(piece_, rest_.size()));
      next_ += gap_;
      silentSince_ = clock_.monotonic();
    }
  }

  VirtualClock& clock_;
  FakeWire& wire_;
  std::string_view rest_;
  std::size_t piece_ = 1;
  Duration gap_{};
  Duration next_{};
  Duration silentSince_{};
};

struct World {
  TempDir dir;
  VirtualClock clock;
  FakeWire wire;
  FuzzWaiter waiter{clock, wire};
  ScriptedKeys keys;
  RecordingSound sound{clock};
  FakeLineOpener lines{wire};
  FakePrinters printers;
  DosFileSystem files{dir.path(), ""};
};

}  // namespace
}  // namespace zl::test

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zl;
  using namespace zl::test;
  if (size < 2) return 0;
  static World w;
  w.wire.incoming.clear();
  w.wire.takeSent();
  ScreenModel screen;
  Console console(screen, w.keys, w.sound, w.waiter);
  Platform platform{w.clock, w.waiter, console, w.files, w.printers, w.lines, nullptr};
  Session session(platform);
  session.serial.open("COM1:1200,N,8,1");
  w.files.open("RX.BIN", OpenMode::Write);  // empty
  session.capture = w.files.open("RX.BIN", OpenMode::Random);
  session.state.captureActive = true;
  session.state.receiveKind = ReceiveKind::Xmodem;

  std::string_view bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
  w.waiter.start(bytes, data[0] % 200 + 1, std::chrono::milliseconds(50) * (data[1] % 128 + 1));
  try {
    xmodemReceive(session);
  } catch (const ResumeAt&) {
  }
  for (char c : w.wire.takeSent()) check(c == kNak || c == kAck || c == kCan);
  session.capture.reset();
  check(w.files.open("RX.BIN", OpenMode::Read)->length() % 128 == 0);
  return 0;
}
