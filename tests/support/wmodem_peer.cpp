/*
 * Plays the other side of a transfer in memory. RecordTap cuts the program's bytes into
 * PeerRecords, and the two far ends react to these one by one. The receiver returns its answer
 * from take() at once, while the sender's take() only updates its state and queues descriptions,
 * and next() then produces the bytes in portions. Blocks are numbered from 1, so block n starts at
 * (n - 1) * block size in the file.
 */
#include "support/wmodem_peer.h"

#include <algorithm>

#include "wmodem/transfer_texts.h"

namespace zl::test {

std::string fileInfoBytes(const FileInfoRecord& fields) {
  RecordBuffer buffer;
  return std::string(buffer.putFileInfoRecord(fields));
}

std::string statusBytes(ControlWord word, std::string_view text) {
  RecordBuffer buffer;
  return std::string(buffer.putStatusRecord(word, text));
}

std::string dataBytes(int blockSize, int number, std::string_view data, char errorDetection) {
  RecordBuffer buffer(blockSize);
  return std::string(buffer.putDataRecord(number, data, errorDetection));
}

namespace {

// Laid out with the record's own block size, so that a kept record still decodes after the tap has
// moved on to another size.
RecordBuffer bufferOf(const PeerRecord& record) {
  RecordBuffer buffer(record.blockSize);
  buffer.store(record.bytes);
  return buffer;
}

}  // namespace

FileInfoRecord PeerRecord::fileInfo() const {
  return bufferOf(*this).fileInfoRecord();
}
std::string PeerRecord::word() const {
  return bufferOf(*this).statusRecord().controlWord;
}
// The buffer is a temporary, so the text is copied out before it goes.
std::string PeerRecord::text() const {
  return std::string(withoutTrailingBlanks(bufferOf(*this).statusRecord().messageText));
}
int PeerRecord::block() const {
  return bufferOf(*this).dataRecord().blockNumber;
}
std::string PeerRecord::data() const {
  return std::string(bufferOf(*this).dataRecord().blockData);
}

// The reader and its buffer are members, so a record may begin in one call and end in a later one.
std::vector<PeerRecord> RecordTap::feed(std::string_view bytes) {
  std::vector<PeerRecord> records;
  for (char byte : bytes) {
    const ReaderEvent event = reader_.feed(byte, counted_, invalidTypes_);
    if (event.kind != ReaderEventKind::kRecord) continue;
    // Taken before the layout can change below: a record is kept with the size it was read under.
    const int blockSize = buffer_.blockSize();
    PeerRecord record{event.record,
                      std::string(buffer_.bytes().substr(0, recordLength(event.record, blockSize))),
                      blockSize};
    if (record.kind == RecordKind::kFileInfo) {
      if (!plausible(record.fileInfo())) continue;
      // Must happen before the next byte is fed, since data records of the new length may follow
      // in the same call.
      buffer_.layoutRecords(fieldNumber(record.fileInfo().blockSize));
    }
    records.push_back(std::move(record));
  }
  return records;
}

std::string FarEndReceiver::take(std::string_view bytes) {
  std::string out;
  for (const PeerRecord& record : tap_.feed(bytes)) {
    records_.push_back(record);
    out += answer(record);
  }
  return out;
}

// No FileInfoRecord from the program will set the tap's block size here, so it is set by hand.
// Clearing confirmed_ lets the same object take another transfer; the file so far is kept.
void FarEndReceiver::expect(const FileInfoRecord& asked) {
  announce(asked);
  tap_.setBlockSize(blockSize_);
  confirmed_ = false;
}

void FarEndReceiver::announce(const FileInfoRecord& fields) {
  announced_ = fields;
  transferText_.clear();
  describedLast_.reset();
  blockSize_ = fieldNumber(fields.blockSize);
  first_ = fieldNumber(fields.firstBlock);
  // First block 3 and count 4 give 6. A count of 0 gives an empty range, so "DON" is confirmed at
  // once unless a description has supplied a last block.
  last_ = first_ + fieldNumber(fields.blockCount) - 1;
  received_.clear();
}

std::string FarEndReceiver::answer(const PeerRecord& record) {
  switch (record.kind) {
    case RecordKind::kFileInfo:
      announce(record.fileInfo());
      return {};
    case RecordKind::kData: {
      RecordBuffer buffer = bufferOf(record);
      const int n = record.block();
      // A damaged block is dropped without an answer; it stays marked as missing and is asked for
      // after "DON".
      if (!buffer.checksumMatches(announced_.errorDetection) || n < first_) return {};
      const std::size_t at = static_cast<std::size_t>(n - 1) * static_cast<std::size_t>(blockSize_);
      // Blocks may come in any order, as the highest missing one is requested first. At a size of
      // 1024, block 3 goes to offset 2048, and a gap before it is held as zero bytes.
      if (file_.size() < at + static_cast<std::size_t>(blockSize_))
        file_.resize(at + static_cast<std::size_t>(blockSize_), '\0');
      file_.replace(at, static_cast<std::size_t>(blockSize_), record.data());
      if (received_.size() <= static_cast<std::size_t>(n))
        received_.resize(static_cast<std::size_t>(n) + 1, false);
      received_[static_cast<std::size_t>(n)] = true;
      return {};
    }
    case RecordKind::kStatus:
      break;
  }
  const std::string word = record.word();
  if (word == "ESC" || word == "CAN") cancelled_ = true;
  if (word == "MES" && record.text().starts_with("Send ")) transferText_ = record.text();
  // The "Send " text is kept because a later message is interpreted together with it; a message
  // that yields no last block leaves the earlier value alone.
  if (word == "MES")
    if (auto last = describedLastBlock(transferText_, record.text(), blockSize_))
      describedLast_ = static_cast<int>(*last);
  if (word != "DON") return {};
  // One request for each "DON", from the top down. If 2 and 4 of 1 to 4 are missing, it asks for
  // 4, after the next "DON" for 2, and after the one following confirms.
  for (int n = lastBlock(); n >= first_; --n) {
    if (static_cast<std::size_t>(n) < received_.size() && received_[static_cast<std::size_t>(n)])
      continue;
    requests_.push_back(n);
    FileInfoRecord request = announced_;
    request.direction = 'R';
    request.firstBlock = std::to_string(n);
    request.blockCount = "1";
    return fileInfoBytes(request);
  }
  confirmed_ = true;
  return statusBytes(ControlWord::kCon);
}

void FarEndSender::take(std::string_view bytes) {
  // Done before the records are looked at, so a "PAU" within these same bytes still takes effect.
  if (!bytes.empty()) paused_ = false;
  for (const PeerRecord& record : tap_.feed(bytes)) {
    records_.push_back(record);
    if (record.kind == RecordKind::kFileInfo) {
      startRun(record.fileInfo());
      continue;
    }
    if (record.kind != RecordKind::kStatus) continue;
    const std::string word = record.word();
    if (word == "PAU") paused_ = true;
    if (word == "CON") confirmed_ = true;
    if (word == "ESC" || word == "CAN") cancelled_ = true;
  }
}

void FarEndSender::startRun(const FileInfoRecord& asked) {
  // At least 1, because the size is a divisor below.
  blockSize_ = std::max(1, fieldNumber(asked.blockSize));
  errorDetection_ = asked.errorDetection;
  // Rounded up: 1025 bytes in blocks of 1024 make 2 blocks.
  const int total = static_cast<int>((file_.size() + static_cast<std::size_t>(blockSize_) - 1) /
                                     static_cast<std::size_t>(blockSize_));
  const int count = fieldNumber(asked.blockCount);
  nextBlock_ = fieldNumber(asked.firstBlock);
  // A count of 0 means up to the end of the file: from block 3 of 5, the last is 5. The outer max
  // keeps a run of at least one block, so a request for block 7 of 5 sends block 7 with empty
  // data.
  lastBlock_ = std::max(nextBlock_, std::min(count == 0 ? total : nextBlock_ + count - 1, total));
  donPending_ = true;
  // Repeat requests come through here as well, and they get their block without a second
  // description.
  if (described_) return;
  described_ = true;
  const int sentCount = count == 0 ? total - nextBlock_ + 1 : count;
  out_ += statusBytes(
      ControlWord::kMes,
      transferDescription("Send", withoutTrailingBlanks(asked.fileName), nextBlock_,
                          sentCount + nextBlock_ - 1, sentCount, blockSize_, errorDetection_));
  out_ += statusBytes(ControlWord::kMes, fileDescription("01-02-2024", "03:04:05", file_.size(),
                                                         {2024, 1, 2, 3, 4, 5}));
}

std::string FarEndSender::next(std::size_t room) {
  // Builds whole records until `room` is filled; what does not fit stays in out_ for the next
  // call. A pause stops new records, not bytes already queued.
  while (!paused_ && out_.size() < room && (nextBlock_ <= lastBlock_ || donPending_)) {
    if (nextBlock_ > lastBlock_) {
      out_ += statusBytes(ControlWord::kDon);
      donPending_ = false;
      break;
    }
    const std::size_t at = static_cast<std::size_t>(nextBlock_ - 1) * blockSize_;
    const std::string data = at < file_.size() ? file_.substr(at, blockSize_) : std::string();
    std::string record = dataBytes(blockSize_, nextBlock_, data, errorDetection_);
    // An empty result loses the record, yet the block number moves on, so the receiver finds a
    // gap.
    if (onBlock) record = onBlock(nextBlock_, std::move(record));
    out_ += record;
    ++nextBlock_;
  }
  const std::size_t n = std::min(room, out_.size());
  std::string sent = out_.substr(0, n);
  out_.erase(0, n);
  return sent;
}

// 1000 bytes without a mark, at a block size of 1024, become 1024 and then 1025 with the mark. An
// empty file becomes the mark alone.
std::string receivedForm(const std::string& file, int blockSize) {
  const std::size_t size = static_cast<std::size_t>(blockSize);
  std::string out = file;
  out.resize((file.size() + size - 1) / size * size, '\0');
  const std::size_t tail = std::min<std::size_t>(out.size(), 128);
  if (out.find('\x1a', out.size() - tail) != std::string::npos) return out;
  return out + '\x1a';
}

}  // namespace zl::test
