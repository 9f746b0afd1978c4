#include "transfer/transmit.h"

#include <cmath>

#include "console/cp437.h"
#include "console/keys.h"
#include "console/number_text.h"
#include "session/core/channels.h"
#include "session/core/command_services.h"
#include "session/core/error_handler.h"
#include "session/core/session.h"
#include "session/core/settings.h"
#include "transfer/transmit_waits.h"
#include "transfer/using_format.h"
#include "transfer/xmodem_send.h"

namespace zl {

namespace {

constexpr std::size_t kRecordSize = 128;
constexpr char kBell = 7;
constexpr char kCtrlZ = 26;
constexpr int kProgressColumn = 72;

void saveCursor(Session& s) {
  s.state.savedRow = s.con.cursorRow();
  s.state.savedCol = s.con.cursorColumn();
}

void restoreCursor(Session& s) {
  s.con.setCursor(s.state.savedRow, s.state.savedCol);
}

std::string withoutLineFeeds(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != '\n') out += c;
  return out;
}

std::string readRecord(Session& s, std::uint64_t n) {
  return s.transmitChannel->readRecord(n, kRecordSize);
}

// Row 25: the share of the file still to go (paced) or the minutes.
void showProgress(Session& s) {
  SessionState& st = s.state;
  double left = static_cast<double>(st.fileLength) - static_cast<double>(st.recordNumber * 128);
  s.con.setCursor(25, kProgressColumn);
  reversedColours(s);
  if (st.transmitKind == TransmitKind::Paced)
    s.con.writeText(usingText(left / static_cast<double>(st.fileLength), 0, 2));
  else
    s.con.writeText(usingText(left / st.bytesPerMinute, 3, 1));
  normalColours(s);
}

// A full record of a paced send; ends early when the key check fires.
void pacedRecord(Session& s) {
  for (char c : s.state.recordText) {
    if (c == '\n') continue;
    if (c != '\r') {
      s.serial.write(std::string_view(&c, 1));
      s.con.writeText(std::string_view(&c, 1));
      continue;
    }
    s.serial.write(" \r");
    s.con.writeText("\r");
    s.state.key = s.con.readKey();
    if (keyCheck(s) || pacingWait(s)) return;
  }
}

// The last record: up to the end of the file, and for text up to the first
// Ctrl-Z, which is not sent.
void lastRecord(Session& s) {
  SessionState& st = s.state;
  st.recordText = readRecord(s, st.recordNumber);
  std::uint64_t start = kRecordSize * (st.recordNumber - 1);
  std::size_t count = static_cast<std::size_t>(
      std::min<std::uint64_t>(kRecordSize, st.fileLength > start ? st.fileLength - start : 0));
  std::string text = st.recordText.substr(0, count);
  if (st.transmitKind != TransmitKind::Binary) text = text.substr(0, text.find(kCtrlZ));
  if (st.transmitKind != TransmitKind::Paced) {
    s.serial.write(text);
    if (st.transmitKind == TransmitKind::Text) s.con.writeText(withoutLineFeeds(text));
  } else {
    for (char c : text) {
      if (c == '\n') continue;
      s.serial.write(std::string_view(&c, 1));
      if (c != '\r') continue;
      s.con.writeText("\r");
      // A key that interrupts this wait only ends it.
      pacingWait(s);
    }
  }
  s.serial.drain();
}

// What ends a run of records.
enum class Outcome { EndOfFile, Key, CommandKey };

Outcome sendRecords(Session& s) {
  SessionState& st = s.state;
  for (;;) {
    ++st.recordNumber;
    if (st.recordNumber * kRecordSize >= st.fileLength) {
      lastRecord(s);
      return Outcome::EndOfFile;
    }
    showProgress(s);
    st.recordText = readRecord(s, st.recordNumber);
    restoreCursor(s);
    if (st.transmitKind == TransmitKind::Paced) {
      pacedRecord(s);
      if (st.commandKeyPending) {
        st.commandKeyPending = false;
        return Outcome::CommandKey;
      }
    } else {
      s.serial.write(st.recordText);
      if (st.transmitKind == TransmitKind::Text) s.con.writeText(withoutLineFeeds(st.recordText));
    }
    saveCursor(s);
    flowCheck(s);
    st.key = s.con.readKey();
    if (st.key.isCharacter()) return Outcome::Key;
  }
}

}  // namespace

Next startTransmit(Session& s) {
  SessionState& st = s.state;
  std::uint64_t length = 0;
  try {
    if (!s.transmitChannel) openTransmitChannel(s);
    length = s.transmitChannel->length();
  } catch (const PlatformError& e) {
    resumeInLoop(s, e, Location::Transmit);
  }
  const char* label = st.transmitKind == TransmitKind::Xmodem  ? "        # of blocks:"
                      : st.transmitKind == TransmitKind::Paced ? "     percent remain:"
                                                               : "          min. remain:";
  st.transmitStatus = " Transmitting " + st.lastTransmitSpec + "     (ESC to terminate)" + label;
  st.statusText = st.transmitStatus;
  showStatus(s, st.statusText);
  if (st.transmitKind == TransmitKind::Xmodem) {
    saveCursor(s);
    s.con.setCursor(25, kProgressColumn);
    reversedColours(s);
    s.con.writeText(numberText(std::ceil(static_cast<double>(length) / kRecordSize)));
    normalColours(s);
    restoreCursor(s);
  }
  if (st.messagesOn) s.serial.writeLine("\r" + cp("0 '═══ Start Of File ═══") + kBell);
  st.transmitActive = true;
  st.fileLength = length;
  if (st.transmitKind == TransmitKind::Xmodem)
    return xmodemSend(s) ? endOfFile(s) : stopTransmit(s);
  if (st.transmitKind == TransmitKind::Binary) s.con.writeLine("(sending file as binary...)");
  st.bytesPerMinute = static_cast<double>(st.comm.baud) * 6;
  st.recordNumber = 0;
  saveCursor(s);
  return nextRecord(s);
}

Next nextRecord(Session& s) {
  Outcome outcome;
  try {
    outcome = sendRecords(s);
  } catch (const PlatformError& e) {
    resumeInLoop(s, e, Location::Transmit);
  }
  switch (outcome) {
    case Outcome::EndOfFile:
      return endOfFile(s);
    case Outcome::Key:
      return Next::handleKey(s.state.key);
    case Outcome::CommandKey:
      if (s.state.key == '\x1b') return stopTransmit(s);
      return Next::handleKey(s.state.key);
  }
  return Next::top();
}

namespace {

void endTransmit(Session& s) {
  s.state.transmitActive = false;
  s.state.transmitKind = TransmitKind::Text;
  s.state.commandKeyPending = false;
  alert(s);
  s.con.writeLine();
}

}  // namespace

Next endOfFile(Session& s) {
  endTransmit(s);
  s.con.writeLine(cp("═══ End Of File ") + s.state.transmitFile + cp(" ═══"));
  restoreChannel3(s);
  redrawStatusLine(s);
  if (s.state.messagesOn) s.serial.writeLine("65529 '" + cp("═══ End Of File ═══") + kBell);
  return Next::top();
}

Next stopTransmit(Session& s) {
  endTransmit(s);
  s.con.writeLine(cp("═══ Transmission Of File ") + s.state.transmitFile + cp(" Terminated ═══"));
  restoreChannel3(s);
  redrawStatusLine(s);
  if (s.state.messagesOn)
    s.serial.writeLine("\r" + cp("═══ Transmission Of File  Terminated ═══") + kBell);
  return Next::top();
}

}  // namespace zl
