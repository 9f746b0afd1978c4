/*
 * Builds a complete program session on a virtual clock, with a fake wire or a built-in modem as
 * its serial line, and lets a test drive it. start() runs the program under the waiter; after
 * that, runUntil() and runFor() let it proceed, type() and receiveLater() feed it input, and the
 * row functions read its screen. An exception that escapes the program is kept by the waiter and
 * thrown again from the test's own call.
 */
#include "support/rig.h"

#include <gtest/gtest.h>

#include "console/cp437.h"
#include "platform/program_exit.h"
#include "serial/modem/modem_device.h"
#include "session/startup.h"

namespace zl::test {

namespace {
// C: is the rig's directory, so that nothing outside it is ever touched.
std::string driveMap(const TempDir& dir, std::string_view moreDrives) {
  std::string map = "C: " + dir.path() + "\n";
  // For moreDrives "D", this makes the directory D-drive inside the rig's directory and adds a
  // line that maps D: to it.
  for (char letter : moreDrives) {
    std::string home = std::string(1, letter) + "-drive";
    dir.mkdir(home);
    map += std::string(1, letter) + ": " + dir.at(home) + "\n";
  }
  dir.write("zephlink.drv", map);
  return dir.at("zephlink.drv");
}
}  // namespace

RigLineOpener::RigLineOpener(FakeWire& wire, const Clock& clock, const std::string& dir,
                             RigLine kind)
    : fake_(wire) {
  // The network connector is made first because the modem is built with a reference to it.
  if (kind == RigLine::BuiltInModem) {
    network_ = std::make_unique<SocketConnector>();
    modem_ = std::make_unique<BuiltInModem>(clock, *network_, dir);
  }
}

RigLineOpener::~RigLineOpener() = default;

std::unique_ptr<LineDevice> RigLineOpener::open(const OpenSpec& spec) {
  if (modem_) return openBuiltInModem(*modem_, spec);
  return fake_.open(spec);
}

// The drive map is written while realFiles is being initialised, so dir has to be complete before
// it.
Rig::Rig(RigLine line, std::string_view moreDrives)
    : realFiles(dir.path(), driveMap(dir, moreDrives)),
      lines(wire, clock, dir.path(), line),
      returningLines(lines, clock),
      platform{clock,
               waiter,
               console,
               files,
               printers,
               returningLines,
               [](const std::string& port) { return "Test line on " + port; },
               lines.modem()},
      session(platform) {
  waiter.addSource(keys);
}

Rig::~Rig() {
  // The program's function uses the session and this object, so it is stopped before the members
  // are destroyed.
  waiter.stop();
}

void Rig::start() {
  waiter.start([this] {
    try {
      runProgram(session);
      exitStatus_ = 0;
    } catch (const ProgramExit& e) {
      // ProgramExit is an ordinary way for the program to end: its status and message are stored
      // for the test and do not count as a failure.
      exitStatus_ = e.status;
      exitMessage_ = e.message;
    }
  });
  if (auto failure = waiter.failure()) std::rethrow_exception(failure);
}

bool Rig::runUntil(const std::function<bool()>& done, std::chrono::milliseconds cap) {
  bool ok = waiter.runUntil(done, cap);
  if (auto failure = waiter.failure()) std::rethrow_exception(failure);
  return ok;
}

void Rig::startClean() {
  // The program runs first, so that the screen, sent bytes and sounds of its start-up are what
  // gets discarded.
  start();
  session.con.clearScreen();
  wire.takeSent();
  sound.clear();
}

void Rig::runFor(double secs) {
  waiter.runFor(seconds(secs));
  if (auto failure = waiter.failure()) std::rethrow_exception(failure);
}

void Rig::type(std::string_view text) {
  // nextUtf8 moves i past the character it decodes, which is why the loop has no step of its own.
  for (std::size_t i = 0; i < text.size();) {
    char32_t c = nextUtf8(text, i);
    std::optional<std::uint8_t> code = cp437CodeOf(c);
    // A character in CP437 becomes a one-byte key, so "é" is pushed as code 130; others go in as
    // Unicode keys.
    keys.push(code ? Key(static_cast<char>(*code)) : Key::unicode(c));
  }
}

void Rig::receiveLater(double secondsLater, std::string bytes) {
  // The time is virtual, so the bytes arrive only as the test lets the clock run; the callback
  // owns its copy of them until then.
  waiter.at(clock.monotonic() + seconds(secondsLater),
            [this, bytes = std::move(bytes)] { wire.receive(bytes); });
}

std::string Rig::rowRaw(int r) const {
  std::string out;
  // Takes every column as its raw code, with trailing blanks kept.
  for (int c = 1; c <= ScreenModel::kMaxCols; ++c) out += static_cast<char>(console.charAt(r, c));
  return out;
}

namespace {
// A row as the user reads it: each character once (a wide one takes two
// cells), one outside CP437 as itself; trailing blanks removed.
std::string rowText(const ScreenModel& screen, int r, bool asShown) {
  std::string out;
  std::size_t kept = 0;
  for (int c = 1; c <= ScreenModel::kMaxCols; ++c) {
    const Cell& cell = asShown ? screen.shown(r, c) : screen.at(r, c);
    if (isRightHalf(cell)) continue;
    out += cell.unicode ? encodeUtf8(cell.unicode) : std::string(cp437Utf8(cell.ch));
    // kept is the length in bytes up to the last visible character, so for "A B" followed by
    // blanks it ends at 3 and the inner blank survives.
    if (cell.unicode || (cell.ch != ' ' && cell.ch != 0)) kept = out.size();
  }
  out.resize(kept);
  return out;
}
}  // namespace

std::string Rig::row(int r) const {
  return rowText(screen, r, false);
}

std::string Rig::shownRow(int r) const {
  return rowText(screen, r, true);
}

std::string Rig::screenText() const {
  std::string out;
  for (int r = 1; r <= ScreenModel::kRows; ++r) {
    char label[16];
    std::snprintf(label, sizeof label, "%2d|", r);
    out += label + row(r) + "\n";
  }
  return out;
}

int Rig::findRow(std::string_view utf8) const {
  // Rows count from 1 and the topmost match wins, which leaves 0 free to mean that no row holds
  // the text.
  for (int r = 1; r <= ScreenModel::kRows; ++r)
    if (row(r).find(utf8) != std::string::npos) return r;
  return 0;
}

}  // namespace zl::test
