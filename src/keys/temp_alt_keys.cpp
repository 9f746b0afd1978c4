#include "keys/temp_alt_keys.h"

#include "console/control_codes.h"
#include "console/keys.h"
#include "console/number_text.h"
#include "session/core/command_services.h"
#include "session/core/session.h"
#include "session/remote/remote_sound.h"

namespace zl {

namespace {

constexpr int kRow = kStatusRow;
constexpr int kTextColumn = 15;
// A text of this length takes no more keys: it is cut back and the limit
// shown.
constexpr std::size_t kOverLimit = 51;
constexpr std::size_t kCutTo = 49;
constexpr std::string_view kFrameEnd = "    \xb5";  // four blanks and ╡

// The row after a string has been set, and the end of Alt-A: the key row
// stays until the status line is next drawn; with no key set the status
// line comes back at once.
Next keyRow(Session& s) {
  SessionState& st = s.state;
  st.altKeysShown = false;
  bool shown = drawAltKeyRow(s);
  s.con.setCursor(st.savedRow, st.savedCol);
  if (shown) return Next::receive();
  redrawStatusLine(s);
  return Next::top();
}

void chooseKey(Session& s, const Key& key) {
  SessionState& st = s.state;
  s.con.setCursor(kRow, 19);
  char c = key.character();
  if (c < '0' || c > '9') {
    s.con.beep();
    return;
  }
  st.altKeyNumber = c == '0' ? 10 : c - '0';
  st.altPromptPending = false;
  st.altEditActive = true;
  s.con.setCursor(kRow, 1);
  s.con.writeText(std::string(5, '\x10') + " Alt-" + numberText(st.altKeyNumber) + "\xc6" +
                  std::string(kFrameEnd));
}

Next finish(Session& s) {
  SessionState& st = s.state;
  std::string& key = st.tempAltKeys[st.altKeyNumber - 1];
  if (st.altEditText == " ")
    key.clear();
  else if (!st.altEditText.empty())
    key = st.altEditText;
  st.altEditText.clear();
  st.altEditActive = false;
  return keyRow(s);
}

// A key while the string is typed; false when it was Enter.
bool edit(Session& s, const Key& key) {
  SessionState& st = s.state;
  std::string& text = st.altEditText;
  if (text.size() >= kOverLimit) {
    text.resize(kCutTo);
    s.con.setCursor(kRow, 64);
    s.con.writeText(" \xb5");
    s.con.beep();
    s.con.setCursor(kRow, 66);
    s.con.writeText("(max 50 chrs.)");
    return true;
  }
  if (isExtended(key)) {
    // An extended key has no character to send.
    s.con.beep();
    return true;
  }
  char c = key.character();
  if (c == kBackspace) {
    if (!text.empty()) {
      s.con.writeText(kEraseLeft);
      text.pop_back();
    }
    return true;
  }
  if (c == kCarriageReturn) return false;
  unsigned char u = static_cast<unsigned char>(c);
  if (u <= 31)
    writeHighlighted(s, std::string(1, static_cast<char>(u + 64)));
  else
    s.con.writeText(key.text());
  s.con.writeText(kFrameEnd);
  text += key.text() == s.derived.crSubstChar ? kCarriageReturn : c;
  return true;
}

// Reads keys until Enter; hands over to the terminal loop whenever
// characters arrive while no key waits.
Next editorStep(Session& s) {
  SessionState& st = s.state;
  for (;;) {
    s.con.setCursor(
        kRow, st.altPromptPending ? 17 : kTextColumn + static_cast<int>(st.altEditText.size()));
    Key key = s.con.readKey();
    if (key.empty()) {
      // The remote's bytes after its sound wait for the sound's end.
      std::optional<Duration> held = remoteSoundLeft(s);
      if (!held && s.serial.hasInput()) {
        st.altEditActive = true;
        st.altKeysShown = true;
        s.con.setCursor(st.savedRow, st.savedCol);
        return Next::receive();
      }
      s.io.waiter.waitInput(held, held ? kKeyInput : kAnyInput);
      continue;
    }
    if (st.altPromptPending)
      chooseKey(s, key);
    else if (!edit(s, key))
      return finish(s);
  }
}

}  // namespace

Next setTempAltKey(Session& s) {
  alert(s);
  s.con.setCursor(kRow, 1);
  s.con.writeText("  set Alt-(1-0):  \xb5");
  s.state.altPromptPending = true;
  return editorStep(s);
}

Next resumeTempAltKeyEdit(Session& s) {
  s.state.savedRow = s.con.cursorRow();
  s.state.savedCol = s.con.cursorColumn();
  return editorStep(s);
}

Next showTempAltKeys(Session& s) {
  s.state.altKeysShown = true;
  return keyRow(s);
}

}  // namespace zl
