#include "transfer/transmit_waits.h"

#include "console/keys.h"
#include "session/core/command_services.h"
#include "session/core/session.h"

namespace zl {

namespace {

constexpr char kXoff = 19;
constexpr char kXon = 17;
constexpr double kTicksPerPacingSecond = 18;
constexpr std::size_t kLongestSearched = 128;

std::string readAllWaiting(Session& s) {
  std::string got;
  while (std::size_t n = s.serial.bytesWaiting()) got += s.serial.read(n);
  return got;
}

}  // namespace

void flowCheck(Session& s) {
  SessionState& st = s.state;
  for (;;) {
    if (s.serial.hasInput()) {
      std::string got = readAllWaiting(s);
      if (got.find(kXoff) != std::string::npos) {
        st.xoffReceived = true;
        writeHighlighted(s, "<<XOFF>>");
      }
      if (st.xoffReceived && got.find(kXon) != std::string::npos) {
        st.xoffReceived = false;
        return;
      }
    }
    if (!st.xoffReceived) return;
    // Held: only Alt-O lets the send go on; other keys, Esc too, are lost.
    Key key = s.con.readKey();
    if (scanOf(key) == scan::kAltO) {
      st.xoffReceived = false;
      return;
    }
    if (key.empty() && !s.serial.hasInput()) s.io.waiter.waitInput(std::nullopt, kAnyInput);
  }
}

bool keyCheck(Session& s) {
  const Key& key = s.state.key;
  if (key == '\x1b' || isExtended(key)) {
    s.state.commandKeyPending = true;
    return true;
  }
  return false;
}

bool pacingWait(Session& s) {
  SessionState& st = s.state;
  for (;;) {
    s.serial.waitTransmitterIdle();
    if (st.pacingValue > 0) {
      s.con.pauseTicks(st.pacingValue * kTicksPerPacingSecond);
      s.con.pauseTicks(1);
      return false;
    }
    std::string collected = readAllWaiting(s);
    s.con.writeText(collected);
    bool nothingCame = collected.empty();
    if (nothingCame) collected.assign(1, '\0');
    st.key = s.con.readKey();
    bool found =
        collected.size() <= kLongestSearched && collected.find(st.pacingText) != std::string::npos;
    if (found || st.key == ' ') return false;
    if (keyCheck(s)) return true;
    if (nothingCame && st.key.empty()) s.io.waiter.waitInput(std::nullopt, kAnyInput);
  }
}

}  // namespace zl
