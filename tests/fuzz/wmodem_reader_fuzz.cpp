// Arbitrary line bytes through the WMODEM record reader and the dispatch of
// what it finds, with the block size and direction changing as received
// FileInfoRecords ask, and a receiving side's block ledger kept as the
// receiver keeps it (blocks, the sender's descriptions, "DON"). Checks that
// every byte is accounted for, that the reader is back to hunting after
// every event, that each complete record reads back into the same bytes
// when written again, and that the ledger only ever asks for blocks it
// lacks, with numbers the line can carry.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "wmodem/block_ledger.h"
#include "wmodem/block_range.h"
#include "wmodem/record_dispatch.h"
#include "wmodem/transfer_texts.h"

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

// The receiving side's view of its blocks, as the receiver keeps it.
struct ReceivingSide {
  BlockLedger ledger;
  std::string transferText;

  void block(const RecordBuffer& buffer, char errorDetection) {
    const int number = buffer.dataRecord().blockNumber;
    const int wanted = ledger.expected();
    const BlockLedger::Arrival arrival =
        ledger.arrive(number, buffer.checksumMatches(errorDetection));
    check(arrival.wanted == wanted);
    if (arrival.store) {
      check(!ledger.isMissing(number) && ledger.expected() == number + 1);
      for (int missed : arrival.missed)
        check(missed >= wanted && missed < number && ledger.isMissing(missed));
    } else {
      check(arrival.missed.empty());
      check(ledger.isMissing(wanted) || wanted < 1 || wanted > kLargestBlockNumber);
    }
    check(ledger.missingCount() <= static_cast<std::size_t>(kLargestBlockNumber));
  }

  void message(std::string_view text, int blockSize) {
    if (text.starts_with("Send ")) {
      transferText = text;
      return;
    }
    if (const auto last = describedLastBlock(transferText, text, blockSize))
      ledger.setDescribedLast(static_cast<int>(std::min<std::int64_t>(*last, kLargestBlockNumber)));
  }

  void blocksSent() {
    int previous = 0;
    for (int lost : ledger.lostAtTheEnd()) {
      check(lost > previous && ledger.isMissing(lost));
      previous = lost;
    }
    if (const std::optional<int> asked = ledger.request()) {
      check(ledger.isMissing(*asked) && ledger.expected() == *asked);
      check(*asked >= 1 && *asked <= kLargestBlockNumber);
    } else {
      check(ledger.missingCount() == 0);
    }
  }
};

// What the loops would do to the reader's surroundings for a step.
void carryOut(WmodemStep step, RecordBuffer& buffer, RecordReader& reader, char& direction,
              double& byteCounter, ReceivingSide& receiving, char& errorDetection,
              std::size_t& dropped) {
  switch (step) {
    case WmodemStep::kStartTransfer: {
      const FileInfoRecord info = buffer.fileInfoRecord();
      const int blockSize = fieldNumber(info.blockSize);
      const int firstBlock = fieldNumber(info.firstBlock);
      const char next = directionFor(info);
      if (blockRefusal(0, blockSize, firstBlock, fieldNumber(info.blockCount), next == 'S')) {
        direction = '?';
      } else {
        buffer.layoutRecords(blockSize);
        direction = next;
        errorDetection = info.errorDetection;
        receiving.ledger.restart(firstBlock);
        receiving.transferText.clear();
      }
      break;
    }
    case WmodemStep::kReceiveBlock:
      receiving.block(buffer, errorDetection);
      break;
    case WmodemStep::kBlocksSent:
      receiving.blocksSent();
      break;
    case WmodemStep::kFileEnded:
      direction = '?';
      break;
    case WmodemStep::kEscCancel:
    case WmodemStep::kEndCancel:
    case WmodemStep::kLeave:
      // The exchange is left: a 254 held for the next record goes too.
      dropped += reader.pending();
      byteCounter = 0;
      direction = '?';
      buffer.layoutRecords(kExchangeBlockSize);
      reader.reset();
      break;
    case WmodemStep::kGoOn:
    case WmodemStep::kPause:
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
  ReceivingSide receiving;
  char errorDetection = 'Y';
  // Every byte fed is counted, still pending, a reported Esc, the held 254
  // in front of an invalid type byte, or held when the exchange was left.
  double counted = 0;
  std::size_t uncounted = 0;

  for (std::size_t i = 1; i < size; ++i) {
    const double before = byteCounter;
    const ReaderEvent event =
        reader.feed(static_cast<char>(data[i]), byteCounter, invalidTypeCount);
    counted += byteCounter - before;
    if (event.kind == ReaderEventKind::kEscape) check(before == 0);
    // An invalid type byte of 254 is held as the next record's start; the
    // 254 before it is counted.
    const bool heldAgain = event.kind == ReaderEventKind::kInvalidType && event.typeByte == 254;
    if (event.kind == ReaderEventKind::kEscape ||
        (event.kind == ReaderEventKind::kInvalidType && !heldAgain))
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
    if (heldAgain)
      check(reader.state() == RecordReader::State::kTypeByte && reader.pending() == 1);
    else
      check(reader.state() == RecordReader::State::kHunting && reader.pending() == 0);
    if (event.kind == ReaderEventKind::kRecord && buffer.flagByte2Ok(event.record))
      checkRoundTrip(event.record, buffer);
    const Handling handling = dispatchRecord(event, buffer, direction);
    check(!handling.showMessage || event.record == RecordKind::kStatus);
    if (handling.showMessage && direction == 'R' &&
        controlWordOf(buffer.statusRecord().controlWord) == ControlWord::kMes)
      receiving.message(withoutTrailingBlanks(buffer.statusRecord().messageText),
                        buffer.blockSize());
    carryOut(handling.step, buffer, reader, direction, byteCounter, receiving, errorDetection,
             uncounted);
  }
  return 0;
}
