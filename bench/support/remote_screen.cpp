/*
 * Builds remote screen commands as byte strings and drives a zephlink whose screen and line are
 * both pseudo-terminals. The constructor writes the settings, starts the program, waits for its
 * banner, sends the mode command and syncs. sync() sends a request down the line and searches what
 * came back from answers_ on, so calls must not overlap.
 */
#include "support/remote_screen.h"

#include <stdexcept>

#include "support/zl_setup.h"

namespace zlbench {

namespace {

constexpr const char* kIdentification = "#IB1,CC,CW,SS6O\r";

// The fixed walk of points(): a small linear congruential generator.
struct Walk {
  unsigned state = 18;
  int next(int range) {
    state = state * 1103515245u + 12345u;
    // The upper bits are used because the low bits of such a generator repeat in short cycles.
    return static_cast<int>((state >> 16) % static_cast<unsigned>(range));
  }
};

}  // namespace

// Example: code 135 with the argument "1" gives the bytes 0x87, CR, "1", CR, 0x9f, CR.
std::string remoteCommand(int introducer, const std::vector<std::string>& args) {
  std::string out(1, static_cast<char>(introducer));
  out += '\r';
  for (const std::string& a : args) out += a + '\r';
  return out + "\x9f\r";
}

std::string pointCommand(int x, int y) {
  return remoteCommand(136, {std::to_string(x), std::to_string(y)});
}

std::string lineCommand(int x1, int y1, int x2, int y2) {
  return remoteCommand(
      140, {std::to_string(x1), std::to_string(y1), "-", std::to_string(x2), std::to_string(y2)});
}

std::string paintCommand(int x, int y, int fill, int border) {
  return remoteCommand(
      138, {std::to_string(x), std::to_string(y), std::to_string(fill), std::to_string(border)});
}

std::string points(int count) {
  Walk walk;
  std::string out;
  for (int i = 0; i < count; ++i) out += pointCommand(walk.next(320), walk.next(200));
  return out;
}

std::string lines(int count) {
  Walk walk;
  std::string out;
  for (int i = 0; i < count; ++i) {
    // The start is at most (279, 169), so the end, 40 right and 30 down, stays within (319, 199).
    int x = walk.next(280), y = walk.next(170);
    out += lineCommand(x, y, x + 40, y + 30);
  }
  return out;
}

RemoteScreen::RemoteScreen(TerminalKind kind, const std::vector<std::string>& wrapper) {
  writeSettings(dir(), line_.path());
  line_.startReading();
  std::vector<std::string> argv = wrapper;
  argv.push_back(ZL_BINARY);
  terminal_.emplace(argv, dir(), kind);
  bool started = terminal_->output().waitFor(kProceed, std::chrono::seconds(30)).has_value();
  line_.writeAll(remoteCommand(135, {"1"}));
  // Without the banner, sync() is not tried, which spares a second wait of 30 seconds.
  if (!started || !sync(std::chrono::seconds(30))) {
    std::string shown = terminal_->output().copy();
    throw std::runtime_error("zephlink did not start: " +
                             shown.substr(shown.size() > 500 ? shown.size() - 500 : 0));
  }
}

std::optional<Clock::time_point> RemoteScreen::sync(std::chrono::milliseconds cap) {
  line_.writeAll("\x1bI");
  std::optional<Clock::time_point> at = line_.returned().waitFor(kIdentification, cap, answers_);
  // Steps past the first byte of this answer so that it cannot match again: one found at offset
  // 100 leaves the next search starting at 101.
  if (at) answers_ = line_.returned().copy().find(kIdentification, answers_) + 1;
  return at;
}

}  // namespace zlbench
