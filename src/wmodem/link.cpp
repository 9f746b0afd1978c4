/*
 * Moves WMODEM records over the serial port and shows their texts to the user. Received bytes go
 * one by one into the reader, which leaves finished records in the same buffer that outgoing ones
 * are built in, so sending overwrites a received record. The transfer's byte count also decides
 * when timing starts and whether a raw Esc is reported.
 */
#include "wmodem/link.h"

#include <utility>

#include "session/core/command_services.h"
#include "session/core/seconds_clock.h"
#include "session/core/session.h"

namespace zl {

namespace {

// Bytes fed in one call at most while none of them completes anything.
constexpr int kBytesPerRead = 4096;

}  // namespace

WmodemLink::WmodemLink(Session& s) : s_(s) {}

void WmodemLink::startTiming() {
  // Each call at a count of 0 stamps the time anew. The bytes of a record count only once it is
  // complete, so the start can still move until then.
  if (byteCounter_ == 0) s_.state.callStartSeconds = secondsClock(s_);
}

bool WmodemLink::noteCarrier() {
  const bool present = s_.serial.carrierPresent();
  carrierSeen_ = carrierSeen_ || present;
  return present;
}

ReaderEvent WmodemLink::readEvent() {
  for (int n = 0; n < kBytesPerRead && (putBack_ || s_.serial.bytesWaiting() > 0); ++n) {
    startTiming();
    // exchange() empties putBack_ as it is read, so the byte is fed once.
    const char byte = putBack_ ? *std::exchange(putBack_, std::nullopt) : s_.serial.read(1)[0];
    const ReaderEvent event = reader_.feed(byte, byteCounter_, s_.state.wmodemInvalidTypes);
    if (event.kind != ReaderEventKind::kNone) return event;
  }
  return {};
}

bool WmodemLink::formFeedOutsideRecord(char byte) {
  // Taken before feed(), which goes back to hunting on a record's last byte: a form feed there
  // would otherwise look as if it came outside.
  const bool outside = reader_.state() == RecordReader::State::kHunting;
  // Counted apart: what is thrown away is no part of a transfer, and cannot
  // cancel anything any more.
  double counted = 1;
  int invalidTypes = 0;
  reader_.feed(byte, counted, invalidTypes);
  return outside && byte == '\x0c';
}

void WmodemLink::sendFileInfoRecord(const FileInfoRecord& fields) {
  s_.serial.write(buffer_.putFileInfoRecord(fields));
  byteCounter_ += static_cast<double>(kFileInfoLength);
}

void WmodemLink::sendStatusRecord(ControlWord word, std::string_view text) {
  s_.serial.write(buffer_.putStatusRecord(word, text));
  // Read back from the buffer, so that the user sees the text as cut for the record.
  showStatusMessage(s_, buffer_.statusRecord().messageText, false);
  pause(s_, 1);
}

void WmodemLink::sendDataRecord(int blockNumber, std::string_view data, char errorDetection) {
  showOnStatusRow(s_, 4, elapsedText(s_));
  const std::string_view record = buffer_.putDataRecord(blockNumber, data, errorDetection);
  s_.serial.write(record);
  byteCounter_ += static_cast<double>(record.size());
}

Key WmodemLink::pollKey() {
  return s_.con.readKey();
}

void showOnStatusRow(Session& s, int column, std::string_view text) {
  const int row = s.con.cursorRow(), col = s.con.cursorColumn();
  const bool visible = s.con.cursorVisible();
  s.con.setCursor(kStatusRow, column);
  reversedColours(s);
  s.con.writeText(text);
  normalColours(s);
  s.con.setCursor(row, col, visible);
}

void showStatusMessage(Session& s, std::string_view messageText, bool received) {
  // From row 10 the text moves to row 24; from row 23, column 5, it starts on a new line instead.
  if (s.con.cursorRow() < 22) s.con.setCursor(24, 1);
  s.con.setCursor({}, {}, false);
  if (s.con.cursorColumn() != 1) s.con.writeLine();
  std::string shown(1, ' ');
  shown += withoutTrailingBlanks(messageText);
  shown += ' ';
  if (received)
    writeHighlighted(s, shown);
  else
    s.con.writeText(shown);
}

}  // namespace zl
