#pragma once
// The line side of a WMODEM exchange: the record buffer and its reader, the
// byte count of the transfer in progress, whether the call has ended, and the
// three ways records go out.
// Received bytes are fed to the reader one at a time as they wait on the
// serial port; nothing here waits for a record.

#include <optional>
#include <string_view>

#include "console/keys.h"
#include "wmodem/record_reader.h"
#include "wmodem/records.h"

namespace zl {

class Session;

class WmodemLink {
 public:
  explicit WmodemLink(Session& s);
  WmodemLink(const WmodemLink&) = delete;
  WmodemLink& operator=(const WmodemLink&) = delete;

  RecordBuffer& buffer() { return buffer_; }
  const RecordBuffer& buffer() const { return buffer_; }
  void layoutRecords(int blockSize) { buffer_.layoutRecords(blockSize); }

  // The bytes of the current file transfer (byteCounter). While it is 0 the
  // start of the transfer is not yet timed: startTiming() and the first
  // byte received set callStartSeconds.
  double byteCounter() const { return byteCounter_; }
  void resetByteCounter() { byteCounter_ = 0; }
  void startTiming();

  // Feeds the reader from the bytes waiting, until it has something to act
  // on (kNone once nothing is waiting, or after a bound of bytes so that the
  // keyboard is looked at during a long run of noise).
  ReaderEvent readEvent();
  // A byte already read from the line that the reader is to take first.
  void putBack(char byte) { putBack_ = byte; }
  // Back to hunting with an empty accumulator.
  void resetReader() { reader_.reset(); }
  // A byte thrown away after a cancel: it still goes through the reader,
  // which the records on their way keep in step. True for a form feed
  // outside a record (a form feed inside one is data).
  bool formFeedOutsideRecord(char byte);

  // Whether the carrier is there now, noting that the line has had one.
  bool noteCarrier();
  // True once a carrier that was there has gone. A line that never had one
  // (a cable without carrier detect) has no call that can end.
  bool callEnded() { return !noteCarrier() && carrierSeen_; }

  // The caller has filled the fields; 40 bytes, counted.
  void sendFileInfoRecord(const FileInfoRecord& fields);
  // The word and its text (cut to 80), shown as sent; then waits for the
  // next tick of the seconds clock. Not counted.
  void sendStatusRecord(ControlWord word, std::string_view text);
  // The elapsed time on the status line, then the record; counted.
  void sendDataRecord(int blockNumber, std::string_view data, char errorDetection);

  // A key without waiting (pollKey); empty when none.
  Key pollKey();

 private:
  Session& s_;
  RecordBuffer buffer_;
  RecordReader reader_{buffer_};
  double byteCounter_ = 0;
  std::optional<char> putBack_;
  bool carrierSeen_ = false;
};

// `text` at `column` of row 25 in the reversed colours; the cursor stays
// where it was.
void showOnStatusRow(Session& s, int column, std::string_view text);

// Shows the text of a StatusRecord just sent (normal colours) or just
// received (highlight colour), from row 24, without trailing blanks.
void showStatusMessage(Session& s, std::string_view messageText, bool received);

}  // namespace zl
