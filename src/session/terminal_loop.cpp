#include "session/terminal_loop.h"

#include "console/control_codes.h"
#include "console/cp437.h"
#include "console/key_encoding.h"
#include "keys/temp_alt_keys.h"
#include "serial/returning_line.h"
#include "session/command_dispatch.h"
#include "session/commands/comm_menu.h"
#include "session/commands/scrollback_view.h"
#include "session/core/channels.h"
#include "session/core/command_services.h"
#include "session/core/error_handler.h"
#include "session/core/printer_echo.h"
#include "session/core/seconds_clock.h"
#include "session/core/session.h"
#include "session/remote/emulations.h"
#include "session/remote/remote_effects.h"
#include "session/remote/remote_sound.h"
#include "session/resume.h"
#include "transfer/capture.h"
#include "transfer/transmit.h"
#include "transfer/xmodem_send.h"
#include "wmodem/exchange_run.h"

namespace zl {

namespace {

constexpr std::size_t kBurstBacklog = 50;

// After a key: on to the receive steps when a character waits, else back to
// the top of the loop.
Next afterKey(Session& s) {
  if (s.serial.hasInput()) return Next::receive();
  return Next::top();
}

// What follows a received character.
enum class AfterChar {
  KeyCheck,  // a key is looked at before the next character
  NextChar,  // straight on to the next character (line feed, backspace)
};

// One received character: the bytes that belong to an ESC Y or a remote
// command as they came; any other is dropped when it is a strip character or
// NUL, captured, and then interpreted or shown and printed. In the ANSI-BBS
// and VT102 emulations their interpreter has every byte past the capture.
AfterChar receiveOne(Session& s, Emulations& emulations, double now) {
  SessionState& st = s.state;
  char c = s.serial.read(1)[0];
  // The carrier this byte came with: nothing below reads the line again.
  const bool carrier = s.serial.carrierDuringBurst();
  emulations.prepare(s, carrier);
  RemoteParser& remote = emulations.pc();
  if (remote.wantsRaw() && remote.takeRaw(c, now, carrier)) {
    carryOut(s, remote.actions());
    return AfterChar::KeyCheck;
  }
  for (int k = 0; k < st.stripCount; ++k)
    if (st.stripChars[k].size() == 1 && st.stripChars[k][0] == c) return AfterChar::KeyCheck;
  if (c == kNul) return AfterChar::KeyCheck;
  if (st.captureActive) writeCapture(s, std::string_view(&c, 1));
  if (emulations.readsBytes(s)) {
    emulations.take(s, c);
    return AfterChar::KeyCheck;
  }
  if (emulations.showsUtf8(s, c)) return AfterChar::KeyCheck;
  if (c == kLineFeed) return AfterChar::NextChar;
  if (c == kBackspace) {
    s.con.writeText(kEraseLeft);
    return AfterChar::NextChar;
  }
  if (!st.graphicsOff && carrier && remote.take(c, now)) {
    carryOut(s, remote.actions());
    return AfterChar::KeyCheck;
  }
  if (c != kEnq) s.con.writeText(std::string_view(&c, 1));
  if (st.printerOn) printerEcho(s, std::string_view(&c, 1));
  return AfterChar::KeyCheck;
}

bool backlogWaits(Session& s) {
  return s.serial.bytesWaiting() > kBurstBacklog;
}

// The end of a burst: XON when XOFF was sent, and back to the top, or to the
// temporary Alt key editor when it handed the burst over.
Next endOfBurst(Session& s) {
  releaseXoff(s);
  if (s.state.altEditActive) return resumeTempAltKeyEdit(s);
  return Next::top();
}

bool leavesLoop(Entry e) {
  return e == Entry::Exit || e == Entry::StartupSettings || e == Entry::StartupKeys;
}

}  // namespace

Next TerminalLoop::run(Next next) {
  Emulations remote(s_.con);
  while (!leavesLoop(next.entry)) {
    try {
      next = step(remote, next);
    } catch (const ResumeAt& r) {
      next = resumeLoop(s_, r.where);
    } catch (const PlatformError& e) {
      next = resumeLoop(s_, handleError(s_, e, Location::TerminalLoop));
    }
  }
  return next;
}

Next TerminalLoop::step(Emulations& remote, const Next& next) {
  switch (next.entry) {
    case Entry::LoopTop:
      return loopTop();
    case Entry::HandleKey: {
      // A command's prompt can outlast the deadline of what the remote is
      // sending meanwhile; its bytes wait in the buffer, not late.
      double before = secondsClock(s_);
      Next after = handleKey(next.key);
      remote.pc().postpone(secondsClock(s_) - before);
      return after;
    }
    case Entry::TypeText:
      return typeText(next.text);
    case Entry::ReceiveBurst: {
      // What the burst captured goes to the disk before a key's command or
      // the Alt key editor runs; back at the top, the loop top flushes it
      // unless the line has more.
      Next after = receiveBurst(remote);
      if (after.entry != Entry::LoopTop) flushCapture(s_);
      return after;
    }
    case Entry::StartTransmit:
      return transmitter_.begin(s_);
    case Entry::LineParameters:
      return commParamsFromPrompt(s_);
    case Entry::WmodemTransfer:
      return promptTransfer(s_);
    case Entry::StartupSettings:
    case Entry::StartupKeys:
    case Entry::Exit:
      break;
  }
  return next;
}

Next TerminalLoop::loopTop() {
  Session& s = s_;
  // A command run from inside a burst (one that reopened the line, which
  // empties the buffer) comes back here with the remote still held: nothing
  // waits, so the burst is over and the XON goes out; otherwise the next
  // full buffer could send no XOFF of its own.
  if (s.state.xoffSent && !s.serial.hasInput()) releaseXoff(s);
  bool gone = s.serial.deviceGone();
  if (lineWasGone_ && !gone) s.con.writeLine(deviceBackLine(s.derived.commPortName));
  lineWasGone_ = gone;
  // A far end that reads nothing more holds back the transmit's next record
  // and what is typed (kept by the port), while keys and commands go on.
  bool lineFull = s.serial.lineFull();
  tellLineFull(lineFull && (s.state.transmitActive || s.serial.outputWaiting() > 0));
  // The capture is written out before anything but the next burst runs: a
  // flood of bursts gathers in its buffer, a wait or a command finds it on
  // the disk.
  if (s.state.transmitActive) {
    flushCapture(s);
    // An XMODEM send runs its own loop: finding it here means a failure
    // sent it back, and it is cancelled.
    if (s.state.transmitKind == TransmitKind::Xmodem) {
      cancelByTransmitter(s);
      return stopTransmit(s);
    }
    // With the device gone the rest of the file would go nowhere: the
    // transmit ends as stopped, not as sent.
    if (gone) return stopTransmit(s);
    if (!lineFull) return transmitter_.nextRecord(s);
    // The line is slower than the file: the transmit waits for room most of
    // the time, and the remote's XOFF must hold it then too.
    transmitter_.checkFlow(s);
  }
  // What the remote sends during a transmit is the flow check's alone.
  const bool transmitReads = s.state.transmitActive;
  // Visible, unless the host of a VT102 emulation hid it.
  s.con.setCursor({}, {}, !s.state.terminal.cursorHidden);
  Key key = s.con.readTypedKey();
  std::optional<Duration> soundLeft = key.empty() ? remoteSoundLeft(s) : std::nullopt;
  if (key.empty() && !soundLeft && !transmitReads && s.serial.hasInput()) return Next::receive();
  flushCapture(s);
  if (!key.empty()) return Next::handleKey(key);
  // While the remote's sound plays its next bytes wait; keys do not.
  if (soundLeft) {
    s.io.waiter.waitInput(*soundLeft, kKeyInput);
    return Next::top();
  }
  // While the device is gone the loop looks in as often as the line looks
  // for the device, so that its return is told when it comes.
  std::optional<Duration> look;
  if (gone) look = ReturningLineOpener::kLookEvery;
  s.io.waiter.waitInput(look, kAnyInput | (toldLineFull_ ? kLineRoom : 0u));
  return Next::top();
}

void TerminalLoop::tellLineFull(bool waiting) {
  if (waiting == toldLineFull_) return;
  toldLineFull_ = waiting;
  if (waiting)
    showStatus(s_, "The remote reads nothing: what you send waits (Alt-H hangs up)");
  else
    redrawStatusLine(s_);
}

Next TerminalLoop::handleKey(const Key& key) {
  Session& s = s_;
  SessionState& st = s.state;
  // Esc or a command key silences the remote's sound; Esc does nothing else.
  if ((key == kEscape || isExtended(key)) && remoteSoundLeft(s)) {
    stopRemoteSound(s);
    if (key == kEscape) return Next::top();
  }
  if (lookingBack(s)) return scrollbackKey(s, key);
  if (isExtended(key)) return dispatchExtendedKey(s, key);
  if (key.isUnicode()) {
    // Only the VT102 line speaks UTF-8; a CP437 line cannot carry it.
    if (st.terminal.emulation != Emulation::Vt102) return afterKey(s);
    return sendTyped("?", encodeUtf8(key.codePoint()), key.codePoint());
  }
  if (key == kEscape) {
    if (st.captureActive) return stopReceive(s);
    if (st.transmitActive) return stopTransmit(s);
  }
  if (key == kBackspace) {
    // A backspace at the start of a line erases nothing there; a count
    // below 0 would bring the width alarm late on the next line.
    if (st.lineColumn > 0) --st.lineColumn;
    if (st.echoOn) {
      s.con.writeText(kEraseLeft);
      if (st.printerOn) printerEcho(s, key.text());
    }
    s.serial.write(backspaceBytes(st.terminal.emulation));
    return afterKey(s);
  }
  return typeText(key.text());
}

Next TerminalLoop::typeText(const std::string& text) {
  return sendTyped(text, typedBytes(s_.state.terminal.emulation, text));
}

Next TerminalLoop::sendTyped(const std::string& text, const std::string& bytes, char32_t shown) {
  Session& s = s_;
  SessionState& st = s.state;
  if (st.alarmColumn > 0) {
    if (text.find('\r') != std::string::npos) {
      st.lineColumn = 0;
    } else {
      st.lineColumn += static_cast<int>(text.size());
      if (st.alarmColumn <= st.lineColumn && st.lineColumn < st.alarmColumn + 10) s.con.beep();
    }
  }
  if (st.echoOn) {
    if (shown)
      s.con.writeChar(shown);
    else
      s.con.writeText(text);
    if (st.printerOn) printerEcho(s, text);
  }
  s.serial.write(bytes);
  return afterKey(s);
}

Next TerminalLoop::receiveBurst(Emulations& remote) {
  Session& s = s_;
  // The seconds clock is read once, as the burst begins: a read for each
  // character would cost more than handling it, and the deadlines it serves
  // (escape sequences, remote commands) are whole seconds.
  double now = secondsClock(s);
  for (;;) {
    // One XOFF until the XON: the buffer refills from the device as fast as
    // it empties, and an XOFF per character would flood the line.
    if (s.serial.freeSpace() < SerialPort::kXoffHeadroom && !s.state.xoffSent) {
      s.state.xoffSent = true;
      s.serial.write(std::string(1, kXoff));
    }
    // While the remote's sound plays its next bytes wait (at the loop top).
    if (remoteSoundLeft(s)) return endOfBurst(s);
    // Characters up to the first that is followed by a key check.
    while (s.serial.hasInput() && receiveOne(s, remote, now) == AfterChar::NextChar) {
    }
    // While the temporary Alt key editor is active the keys are its own.
    if (!s.state.altEditActive) {
      Key key = s.con.readTypedKey();
      if (!key.empty()) return Next::handleKey(key);
    }
    if (!backlogWaits(s)) return endOfBurst(s);
  }
}

}  // namespace zl
