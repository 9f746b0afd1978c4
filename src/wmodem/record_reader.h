#pragma once
// Cuts the bytes from the line back into records, one byte at a time. It
// never reads or waits: the WMODEM loops read a byte when one is waiting,
// feed it here and poll the keyboard between bytes. There is no time-out; a
// record cut short is completed by whatever bytes come next.

#include <cstdint>
#include <string>

#include "wmodem/records.h"

namespace zl {

enum class ReaderEventKind {
  kNone,         // the byte was taken (or dropped as noise): nothing to act on
  kEscape,       // a raw Esc before anything was counted: act as the Esc key
  kInvalidType,  // a 254 followed by a byte that is no record type (a second
                 // 254 is then held as the start of a record)
  kRecord,       // a complete record is in the buffer
};

struct ReaderEvent {
  ReaderEventKind kind = ReaderEventKind::kNone;
  RecordKind record{};        // kRecord
  std::uint8_t typeByte = 0;  // kInvalidType
  bool cancels = false;       // kInvalidType: the fifth of the program run
};

class RecordReader {
 public:
  enum class State {
    kHunting,     // for the first 254
    kTypeByte,    // a 254 is held; the type byte is next
    kCollecting,  // a record of known length
  };

  // Completed records are copied to the front of `buffer`, whose block size
  // gives the length of a DataRecord.
  explicit RecordReader(RecordBuffer& buffer) : buffer_(buffer) {}
  RecordReader(const RecordReader&) = delete;
  RecordReader& operator=(const RecordReader&) = delete;

  // Takes one byte from the line. `byteCounter` (the bytes of the transfer)
  // grows by 1 for each byte dropped while hunting and each invalid type
  // byte, and by the record's length for each complete record; while it is
  // 0 a raw Esc is not dropped but reported. `invalidTypeCount` counts the
  // invalid type bytes of the whole program run; the one that makes it 5
  // cancels.
  ReaderEvent feed(char byte, double& byteCounter, int& invalidTypeCount);

  // Back to hunting with an empty accumulator (after a failure, or when an
  // exchange starts).
  void reset();
  State state() const { return state_; }
  // Bytes of the record being collected, flag and type byte included.
  std::size_t pending() const { return accumulator_.size(); }

 private:
  RecordBuffer& buffer_;
  State state_ = State::kHunting;
  RecordKind kind_{};
  std::string accumulator_;
};

}  // namespace zl
