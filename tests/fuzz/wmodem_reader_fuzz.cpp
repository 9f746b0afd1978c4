// Arbitrary line bytes through the WMODEM record reader and the dispatch of
// what it finds, with the block size and direction changing as received
// FileInfoRecords ask. Checks that every byte is accounted for, that the
// reader is back to hunting after every event, and that each complete
// record reads back into the same bytes when written again.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "wmodem/block_range.h"
#include "wmodem/record_dispatch.h"

namespace {

using namespace zl;

void check(bool ok) {
  if (!ok) std::abort();
}

void checkRoundTrip(RecordKind kind, const RecordBuffer& buffer) {
  const std::string_view record = buffer.bytes().substr(0, recordLength(kind, buffer.blockSize()));
  RecordBuffer again(buffer.blockSize());
  switch (kind) {
    case RecordKind::kFileInfo:
      check(again.putFileInfoRecord(buffer.fileInfoRecord()) == record);
      break;
    case RecordKind::kStatus: {
      const StatusRecord status = buffer.statusRecord();
      if (const auto word = controlWordOf(status.controlWord))
        check(again.putStatusRecord(*word, status.messageText) == record);
      break;
    }
    case RecordKind::kData: {
      const DataRecord data = buffer.dataRecord();
      check(buffer.checksumMatches('N'));
      const bool sameBytes = again.putDataRecord(data.blockNumber, data.blockData, 'Y') == record;
      check(sameBytes == buffer.checksumMatches('Y'));
      break;
    }
  }
}

// What the loops would do to the reader's surroundings for a step.
void carryOut(WmodemStep step, RecordBuffer& buffer, RecordReader& reader, char& direction,
              double& byteCounter) {
  switch (step) {
    case WmodemStep::kStartTransfer: {
      const FileInfoRecord info = buffer.fileInfoRecord();
      const int blockSize = fieldNumber(info.blockSize);
      const char next = directionFor(info);
      if (blockRefusal(0, blockSize, fieldNumber(info.firstBlock), fieldNumber(info.blockCount),
                       next == 'S')) {
        direction = '?';
      } else {
        buffer.layoutRecords(blockSize);
        direction = next;
      }
      break;
    }
    case WmodemStep::kFileEnded:
      direction = '?';
      break;
    case WmodemStep::kEscCancel:
    case WmodemStep::kEndCancel:
    case WmodemStep::kLeave:
      byteCounter = 0;
      direction = '?';
      buffer.layoutRecords(kExchangeBlockSize);
      reader.reset();
      break;
    case WmodemStep::kGoOn:
    case WmodemStep::kReceiveBlock:
    case WmodemStep::kPause:
    case WmodemStep::kBlocksSent:
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  static constexpr int kBlockSizes[] = {0, 1, 2, 80, 128, 512, 1024, 3686};
  RecordBuffer buffer(kBlockSizes[data[0] % 8]);
  RecordReader reader(buffer);
  char direction = "RS?"[data[0] / 8 % 3];
  double byteCounter = 0;
  int invalidTypeCount = 0;
  // Every byte fed is counted, still pending, a reported Esc, or the held
  // 254 in front of an invalid type byte.
  double counted = 0;
  std::size_t uncounted = 0;

  for (std::size_t i = 1; i < size; ++i) {
    const double before = byteCounter;
    const ReaderEvent event =
        reader.feed(static_cast<char>(data[i]), byteCounter, invalidTypeCount);
    counted += byteCounter - before;
    if (event.kind == ReaderEventKind::kEscape) check(before == 0);
    if (event.kind == ReaderEventKind::kEscape || event.kind == ReaderEventKind::kInvalidType)
      ++uncounted;
    if (event.kind == ReaderEventKind::kInvalidType)
      check(event.cancels == (invalidTypeCount == 5) && !recordKindOf(event.typeByte));
    check(counted + static_cast<double>(reader.pending() + uncounted) == static_cast<double>(i));

    if (event.kind == ReaderEventKind::kNone) {
      if (reader.state() == RecordReader::State::kCollecting)
        check(reader.pending() >= 2 &&
              reader.pending() < std::max(buffer.dataRecordLength(), kStatusLength));
      continue;
    }
    check(reader.state() == RecordReader::State::kHunting && reader.pending() == 0);
    if (event.kind == ReaderEventKind::kRecord && buffer.flagByte2Ok(event.record))
      checkRoundTrip(event.record, buffer);
    const Handling handling = dispatchRecord(event, buffer, direction);
    check(!handling.showMessage || event.record == RecordKind::kStatus);
    carryOut(handling.step, buffer, reader, direction, byteCounter);
  }
  return 0;
}
