#include "transfer/transmit_waits.h"

#include <algorithm>
#include <string_view>

#include "console/control_codes.h"
#include "console/keys.h"
#include "session/core/command_services.h"
#include "session/core/session.h"

namespace zl {

namespace {

constexpr double kTicksPerPacingSecond = 18;
constexpr std::size_t kLongestSearched = 128;

std::string readAllWaiting(Session& s) {
  std::string got;
  while (std::size_t n = s.serial.bytesWaiting()) got += s.serial.read(n);
  return got;
}

// The prompt was typed at the transfer prompt, which takes it in capitals:
// its letters match the remote's in either case.
bool holdsPrompt(std::string_view text, std::string_view prompt) {
  auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
  return std::search(text.begin(), text.end(), prompt.begin(), prompt.end(),
                     [&](char a, char b) { return upper(a) == upper(b); }) != text.end();
}

}  // namespace

void RemoteFlow::check(Session& s) {
  for (;;) {
    if (s.serial.hasInput()) {
      std::string got = readAllWaiting(s);
      if (got.find(kXoff) != std::string::npos) {
        held_ = true;
        writeHighlighted(s, "<<XOFF>>");
      }
      // An XON ends the hold unless an XOFF came after it.
      std::size_t xon = got.rfind(kXon);
      if (held_ && xon != std::string::npos &&
          (got.rfind(kXoff) == std::string::npos || got.rfind(kXoff) < xon)) {
        held_ = false;
        return;
      }
    }
    if (!held_) return;
    // Held: only Alt-O lets the send go on; other keys, Esc too, are lost.
    Key key = s.con.readKey();
    if (scanOf(key) == scan::kAltO) {
      held_ = false;
      return;
    }
    if (key.empty() && !s.serial.hasInput()) s.io.waiter.waitInput(std::nullopt, kAnyInput);
  }
}

bool interruptsPacing(const Key& key) {
  return key == kEscape || isExtended(key);
}

std::optional<Key> pacingWait(Session& s) {
  const SessionState& st = s.state;
  for (;;) {
    s.serial.waitTransmitterIdle();
    if (st.pacingValue > 0) {
      s.con.pauseTicks(st.pacingValue * kTicksPerPacingSecond);
      s.con.pauseTicks(1);
      return std::nullopt;
    }
    std::string collected = readAllWaiting(s);
    s.con.writeText(collected);
    bool nothingCame = collected.empty();
    if (nothingCame) collected.assign(1, '\0');
    Key key = s.con.readKey();
    bool found = collected.size() <= kLongestSearched && holdsPrompt(collected, st.pacingText);
    if (found || key == ' ') return std::nullopt;
    if (interruptsPacing(key)) return key;
    if (nothingCame && key.empty()) s.io.waiter.waitInput(std::nullopt, kAnyInput);
  }
}

}  // namespace zl
