#include "wmodem/handshake.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

#include "console/control_codes.h"
#include "session/core/command_services.h"
#include "session/core/error_handler.h"
#include "session/core/seconds_clock.h"
#include "session/core/session.h"
#include "wmodem/link.h"
#include "wmodem/record_dispatch.h"
#include "wmodem/records.h"

namespace zl {

namespace {

constexpr char kStartSignal = '~';
constexpr double kSignalSeconds = 5;
// What the modem says of a call comes with the carrier or just after it:
// the host signals once the line has been quiet this long.
constexpr Duration kCallSettle = std::chrono::seconds(1);
// How often a wait looks at the clock and the carrier when nothing comes.
constexpr Duration kLook = std::chrono::milliseconds(250);

// Whether a failure of the line ends the handshake (the error handler's
// Esc cancel); any other resume waits on.
bool failureEnds(Session& s, const PlatformError& e) {
  return resumeHere(s, e, Location::Wmodem) == Resume::WmodemEscCancel;
}

// Everything waiting on the line, shown as text.
void showWaiting(Session& s) {
  if (const std::size_t n = s.serial.bytesWaiting()) s.con.writeText(s.serial.read(n));
}

// The caller's text is shown as the caller shows the host's (below); anything
// else that is no start of a record is noise.
void showText(Session& s, char c) {
  if (static_cast<unsigned char>(c) < kStartSignal) s.con.writeText(std::string_view(&c, 1));
}

// Reads what waits until a record begins, or a raw Esc comes: that byte is
// put back for the reader; true then.
bool callerStarts(Session& s, WmodemLink& link) {
  while (s.serial.bytesWaiting() > 0) {
    const char c = s.serial.read(1)[0];
    if (static_cast<std::uint8_t>(c) == kFlagByte || c == kEscape) {
      link.putBack(c);
      return true;
    }
    showText(s, c);
  }
  return false;
}

// Until the carrier is there, then until the modem has said what it says of
// the call; false on Esc.
bool waitForCall(Session& s) {
  s.con.writeLine("Waiting for a call ... use Esc to abort");
  showStatus(s, "  " + timeOfDayText(s) + "        WMODEM host waiting for a call.");
  // Once the carrier is there, the line must be quiet until quietUntil.
  bool settling = false;
  Duration quietUntil{};
  for (;;) {
    try {
      if (escPressed(s)) return false;
      const Duration now = s.io.clock.monotonic();
      if (s.serial.bytesWaiting() > 0) {
        showWaiting(s);
        settling = s.serial.carrierPresent();
        quietUntil = now + kCallSettle;
        continue;
      }
      if (!s.serial.carrierPresent()) {
        settling = false;
        s.io.waiter.waitInput(kCallSettle, kAnyInput);
        continue;
      }
      if (!settling) {
        settling = true;
        quietUntil = now + kCallSettle;
      }
      if (now >= quietUntil) return true;
      s.io.waiter.waitInput(quietUntil - now, kAnyInput);
    } catch (const PlatformError& e) {
      if (failureEnds(s, e)) return false;
    }
  }
}

}  // namespace

void sendStartSignal(Session& s) {
  s.serial.writeLine(std::string_view(&kStartSignal, 1));
}

bool signalRemote(Session& s, WmodemLink& link) {
  if (!s.serial.carrierPresent() && !waitForCall(s)) return false;
  // Not the menu, nor the wait for a call, any more.
  showStatus(s, "  " + timeOfDayText(s) + "        WMODEM host signaling the caller.");
  s.con.writeLine("Now signaling remote to begin ... use Esc to abort");
  s.con.writeLine();
  for (;;) {
    try {
      const double deadline = secondsClock(s) + kSignalSeconds;
      sendStartSignal(s);
      while (secondsClock(s) <= deadline) {
        if (callerStarts(s, link)) return true;
        if (escPressed(s)) return false;
        s.io.waiter.waitInput(kLook, kAnyInput);
      }
    } catch (const PlatformError& e) {
      if (failureEnds(s, e)) return false;
    }
  }
}

bool waitForHost(Session& s, WmodemLink& link) {
  s.con.writeLine();
  showStatus(s, "                  Wmodem will begin when HOST signals ready ");
  for (;;) {
    try {
      if (stepForKey(s.con.readKey()) != WmodemStep::kGoOn) return false;
      showOnStatusRow(s, 5, timeOfDayText(s));
      const bool waiting = s.serial.bytesWaiting() > 0;
      if (waiting) {
        const char c = s.serial.read(1)[0];
        if (c == kStartSignal) return true;
        // The host's text stays readable; anything else is noise.
        showText(s, c);
      }
      if (link.callEnded()) return false;
      if (!waiting) s.io.waiter.waitInput(kLook, kAnyInput);
    } catch (const PlatformError& e) {
      if (failureEnds(s, e)) return false;
    }
  }
}

}  // namespace zl
