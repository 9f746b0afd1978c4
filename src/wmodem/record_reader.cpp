#include "wmodem/record_reader.h"

#include "console/control_codes.h"

namespace zl {

namespace {

// The invalid type byte of a run that cancels the exchange; later ones are
// only reported.
constexpr int kCancellingInvalidType = 5;

}  // namespace

ReaderEvent RecordReader::feed(char byte, double& byteCounter, int& invalidTypeCount) {
  const auto code = static_cast<std::uint8_t>(byte);
  switch (state_) {
    case State::kHunting:
      if (code == kFlagByte) {
        accumulator_.assign(1, byte);
        state_ = State::kTypeByte;
        return {};
      }
      if (byte == kEscape && byteCounter == 0) return {.kind = ReaderEventKind::kEscape};
      byteCounter += 1;
      return {};

    case State::kTypeByte:
      if (const auto kind = recordKindOf(code)) {
        kind_ = *kind;
        accumulator_ += byte;
        state_ = State::kCollecting;
        return {};
      }
      // Every record ends with the 254 that the next one begins with: a
      // reader out of step meets "254 254" at each boundary. The second 254
      // is held as the start of the next record, so that the reader is back
      // in step there instead of losing every record that follows.
      if (code == kFlagByte) {
        accumulator_.assign(1, byte);
      } else {
        reset();
      }
      byteCounter += 1;
      ++invalidTypeCount;
      return {.kind = ReaderEventKind::kInvalidType,
              .typeByte = code,
              .cancels = invalidTypeCount == kCancellingInvalidType};

    case State::kCollecting: {
      accumulator_ += byte;
      const std::size_t length = recordLength(kind_, buffer_.blockSize());
      if (accumulator_.size() < length) return {};
      buffer_.store(std::string_view(accumulator_).substr(0, length));
      byteCounter += static_cast<double>(length);
      const RecordKind kind = kind_;
      reset();
      return {.kind = ReaderEventKind::kRecord, .record = kind};
    }
  }
  return {};
}

void RecordReader::reset() {
  state_ = State::kHunting;
  accumulator_.clear();
}

}  // namespace zl
