#include "transfer/transmit.h"

#include <cmath>
#include <optional>

#include "console/control_codes.h"
#include "console/cp437.h"
#include "console/keys.h"
#include "console/number_text.h"
#include "session/core/channels.h"
#include "session/core/command_services.h"
#include "session/core/error_handler.h"
#include "session/core/session.h"
#include "transfer/transmit_waits.h"
#include "transfer/using_format.h"
#include "transfer/xmodem_send.h"

namespace zl {

namespace {

constexpr std::size_t kRecordSize = 128;
constexpr char kCtrlZ = 26;
constexpr int kProgressColumn = 72;

void saveCursor(Session& s) {
  s.state.savedRow = s.con.cursorRow();
  s.state.savedCol = s.con.cursorColumn();
}

void restoreCursor(Session& s) {
  s.con.setCursor(s.state.savedRow, s.state.savedCol);
}

// A line feed that does not follow a carriage return is a line end of its
// own (the text files of this system end their lines so): a text send shows
// it, and a paced send waits at it, as at a carriage return. The line feed
// of a CR LF pair is dropped.
char lineEndOf(char c, char& previous) {
  char was = previous;
  previous = c;
  if (c != '\n') return c;
  return was == '\r' ? '\n' : '\r';
}

// The text for the screen: without line feeds, a new line at each line end.
std::string forScreen(std::string_view text, char& previous) {
  std::string out;
  for (char c : text)
    if (char shown = lineEndOf(c, previous); shown != '\n') out += shown;
  return out;
}

std::string readRecord(Session& s, std::uint64_t n) {
  return s.transmitChannel->readRecord(n, kRecordSize);
}

// A full record of a paced send; ends early at a command key, which it
// returns.
std::optional<Key> pacedRecord(Session& s, const std::string& record, char& previous) {
  for (char raw : record) {
    char c = lineEndOf(raw, previous);
    if (c == '\n') continue;
    if (c != '\r') {
      s.serial.write(std::string_view(&c, 1));
      s.con.writeText(std::string_view(&c, 1));
      continue;
    }
    s.serial.write(" \r");
    s.con.writeText("\r");
    Key key = s.con.readKey();
    if (interruptsPacing(key)) return key;
    if (std::optional<Key> interrupted = pacingWait(s)) return interrupted;
  }
  return std::nullopt;
}

}  // namespace

// Row 25: the share of the file still to go (paced) or the minutes.
void Transmitter::showProgress(Session& s) {
  double left = static_cast<double>(fileLength_) - static_cast<double>(recordNumber_ * kRecordSize);
  s.con.setCursor(kStatusRow, kProgressColumn);
  reversedColours(s);
  if (s.state.transmitKind == TransmitKind::Paced)
    s.con.writeText(usingText(left / static_cast<double>(fileLength_), 0, 2));
  else
    s.con.writeText(usingText(left / bytesPerMinute_, 3, 1));
  normalColours(s);
}

// The last record: up to the end of the file, and for text up to the first
// Ctrl-Z, which is not sent.
void Transmitter::lastRecord(Session& s) {
  const SessionState& st = s.state;
  std::string record = readRecord(s, recordNumber_);
  std::uint64_t start = kRecordSize * (recordNumber_ - 1);
  std::size_t count = static_cast<std::size_t>(
      std::min<std::uint64_t>(kRecordSize, fileLength_ > start ? fileLength_ - start : 0));
  std::string text = record.substr(0, count);
  if (st.transmitKind != TransmitKind::Binary) text = text.substr(0, text.find(kCtrlZ));
  if (st.transmitKind != TransmitKind::Paced) {
    s.serial.write(text);
    if (st.transmitKind == TransmitKind::Text) s.con.writeText(forScreen(text, previous_));
  } else {
    for (char raw : text) {
      char c = lineEndOf(raw, previous_);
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

Transmitter::RunEnd Transmitter::sendRecords(Session& s) {
  const TransmitKind kind = s.state.transmitKind;
  for (;;) {
    ++recordNumber_;
    if (recordNumber_ * kRecordSize >= fileLength_) {
      lastRecord(s);
      return {Outcome::EndOfFile};
    }
    showProgress(s);
    std::string record = readRecord(s, recordNumber_);
    restoreCursor(s);
    if (kind == TransmitKind::Paced) {
      if (std::optional<Key> key = pacedRecord(s, record, previous_))
        return {Outcome::CommandKey, *key};
    } else {
      s.serial.write(record);
      if (kind == TransmitKind::Text) s.con.writeText(forScreen(record, previous_));
    }
    saveCursor(s);
    flow_.check(s);
    // A character goes to the line between two records; an extended key is
    // dropped.
    Key key = s.con.readKey();
    if (key.isCharacter()) return {Outcome::Key, key};
    // A far end that reads nothing more: the loop waits for room and serves
    // keys and commands meanwhile.
    if (s.serial.lineFull()) return {Outcome::LineFull};
  }
}

Next Transmitter::begin(Session& s) {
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
    s.con.setCursor(kStatusRow, kProgressColumn);
    reversedColours(s);
    s.con.writeText(numberText(std::ceil(static_cast<double>(length) / kRecordSize)));
    normalColours(s);
    restoreCursor(s);
  }
  if (st.messagesOn) s.serial.writeLine("\r" + cp("0 '═══ Start Of File ═══") + kBell);
  st.transmitActive = true;
  if (st.transmitKind == TransmitKind::Xmodem)
    return xmodemSend(s, length) ? endOfFile(s) : stopTransmit(s);
  if (st.transmitKind == TransmitKind::Binary) s.con.writeLine("(sending file as binary...)");
  fileLength_ = length;
  recordNumber_ = 0;
  previous_ = 0;
  bytesPerMinute_ = static_cast<double>(st.comm.baud) * 6;
  flow_ = {};
  saveCursor(s);
  return nextRecord(s);
}

Next Transmitter::nextRecord(Session& s) {
  RunEnd end{Outcome::EndOfFile};
  try {
    end = sendRecords(s);
  } catch (const PlatformError& e) {
    resumeInLoop(s, e, Location::Transmit);
  }
  switch (end.outcome) {
    case Outcome::EndOfFile:
      return endOfFile(s);
    case Outcome::Key:
      return Next::handleKey(end.key);
    case Outcome::CommandKey:
      // Esc of a paced send ends this transmit even while a capture runs.
      if (end.key == kEscape) return stopTransmit(s);
      return Next::handleKey(end.key);
    case Outcome::LineFull:
      break;
  }
  return Next::top();
}

void Transmitter::checkFlow(Session& s) {
  try {
    flow_.check(s);
  } catch (const PlatformError& e) {
    resumeInLoop(s, e, Location::Transmit);
  }
}

namespace {

void endTransmit(Session& s) {
  s.state.transmitActive = false;
  s.state.transmitKind = TransmitKind::Text;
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
