#include "wmodem/leave.h"

#include <chrono>

#include "session/core/command_services.h"
#include "session/core/session.h"
#include "wmodem/link.h"

namespace zl {

namespace {

constexpr int kColours[] = {7, 0, 15};  // foreground, background, highlight
constexpr Duration kDrainLimit = std::chrono::seconds(3);
// How long the line must stay quiet for the drain to end: the tail of a
// record that was on its way when the other side stopped still arrives.
constexpr Duration kDrainQuiet = std::chrono::milliseconds(250);

}  // namespace

WmodemColours::WmodemColours(Session& s)
    : s_(s), fg_(s.state.fgColour), bg_(s.state.bgColour), high_(s.state.highColour) {
  s.state.fgColour = kColours[0];
  s.state.bgColour = kColours[1];
  s.state.highColour = kColours[2];
  normalColours(s);
}

void WmodemColours::restore() {
  if (!swapped_) return;
  swapped_ = false;
  s_.state.fgColour = fg_;
  s_.state.bgColour = bg_;
  s_.state.highColour = high_;
  normalColours(s_);
}

void drainLine(Session& s, WmodemLink& link) {
  const Duration end = s.io.clock.monotonic() + kDrainLimit;
  try {
    for (;;) {
      const Duration now = s.io.clock.monotonic();
      if (now >= end) return;
      if (const std::size_t waiting = s.serial.bytesWaiting()) {
        for (char byte : s.serial.read(waiting))
          if (link.formFeedOutsideRecord(byte)) return;
        continue;
      }
      s.io.waiter.waitInput(std::min(kDrainQuiet, end - now), kLineInput);
      if (s.serial.bytesWaiting() == 0) return;
    }
  } catch (const PlatformError&) {
    // A line that has failed has nothing more to say; the terminal loop
    // meets the failure at its next use of the line.
  }
}

}  // namespace zl
