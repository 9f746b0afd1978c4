#include "wmodem/receiver.h"

#include <algorithm>

#include "console/cp437.h"
#include "console/number_text.h"
#include "session/seconds_clock.h"
#include "session/session.h"
#include "wmodem/block_range.h"
#include "wmodem/flow_control.h"
#include "wmodem/link.h"
#include "wmodem/transfer.h"
#include "wmodem/transfer_texts.h"

namespace zl {

void Receiver::restart() {
  expected_ = t_.firstBlock;
  accountedUpTo_ = t_.firstBlock;
  transferText_.clear();
  describedLast_.reset();
  missing_.clear();
}

void Receiver::takeMessage(std::string_view text) {
  if (text.starts_with("Send ")) {
    transferText_ = text;
    return;
  }
  if (const auto last = describedLastBlock(transferText_, text, t_.blockSize))
    describedLast_ = static_cast<int>(std::min<std::int64_t>(*last, kLargestBlockNumber));
}

// A block that failed its checksum: the one that was due is missing. Its
// number is not believed (it may be what was damaged), so it moves nothing
// else; blocks skipped meanwhile show up as a gap before the next good one.
void Receiver::noteDamaged() {
  s_.con.setCursor(24, 50);
  s_.con.writeLine(cp("═ BAD Checksum in Blk") + std::to_string(expected_) + cp(" ═"));
  missing_.note(expected_);
  ++expected_;
  accountedUpTo_ = std::max(accountedUpTo_, expected_);
}

void Receiver::takeBlock() {
  const DataRecord record = link_.buffer().dataRecord();
  const int number = record.blockNumber;
  // Without error detection every checksum matches: a number before the
  // transfer's first block (below 1 among them) is still damage, and never
  // written before the start of the file.
  if (!link_.buffer().checksumMatches(t_.errorDetection) || number < t_.firstBlock) {
    noteDamaged();
    return;
  }
  t_.file->writeRecord(static_cast<std::uint64_t>(number), record.blockData);
  missing_.stored(number);
  updateFill();
  flowControl();
  if (expected_ == t_.firstBlock) s_.con.writeLine();
  s_.con.setCursor(24, 2);
  s_.con.writeText(receivedBlockText(number, expected_, missing_.count(), bufferPercent_));
  for (; expected_ < number; ++expected_) {
    s_.con.writeLine(elapsedText(s_) + "Missed block " + std::to_string(expected_));
    missing_.note(expected_);
  }
  expected_ = number + 1;
  accountedUpTo_ = std::max(accountedUpTo_, expected_);
}

// Blocks after the last one that came, up to the end the sender described,
// never came: they are missing like any gap.
void Receiver::noteLostAtTheEnd() {
  if (!describedLast_) return;
  for (; accountedUpTo_ <= *describedLast_; ++accountedUpTo_) {
    s_.con.writeLine(elapsedText(s_) + "Missed block " + std::to_string(accountedUpTo_));
    missing_.note(accountedUpTo_);
  }
}

void Receiver::updateFill() {
  if (!s_.serial.carrierPresent()) return;
  const std::size_t size = s_.state.bufferSize;
  const std::size_t used = size - std::min(size, s_.serial.freeSpace());
  bufferPercent_ = fillPercent(used, size);
}

void Receiver::flowControl() {
  bool& paused = s_.state.wmodemPaused;
  const auto word = flowControlWord(paused, bufferPercent_);
  if (word == ControlWord::kPau) {
    link_.sendStatusRecord(ControlWord::kPau, bufferFullText(bufferPercent_));
    paused = true;
  } else if (word == ControlWord::kOka) {
    paused = false;
    link_.sendStatusRecord(ControlWord::kOka, kBufferOkayText);
  }
}

void Receiver::idle() {
  if (t_.direction != 'R' || !s_.state.wmodemPaused) return;
  updateFill();
  flowControl();
}

bool Receiver::blocksSent() {
  noteLostAtTheEnd();
  if (missing_.count() > 0)
    s_.con.writeLine("Now missing" + numberString(static_cast<double>(missing_.count())) +
                     " blocks.");
  const std::optional<int> next = missing_.next();
  if (!next) {
    t_.blockSize = kExchangeBlockSize;
    writeEndMark();
    link_.sendStatusRecord(ControlWord::kCon, "");
    t_.direction = '?';
    return true;
  }
  const std::string block = std::to_string(*next);
  expected_ = *next;
  link_.sendFileInfoRecord(
      {'R', std::to_string(t_.blockSize), block, "1", t_.fileName, t_.errorDetection});
  s_.con.writeLine(elapsedText(s_) + "REQUESTING BLOCK " + fieldText(block, kNumberWidth) +
                   " AGAIN.");
  return false;
}

// One byte of 26 after the end of the file. Nothing is cut: bytes of a
// binary file after a 26 near its end are data like any other.
void Receiver::writeEndMark() {
  t_.closeFile();
  const std::unique_ptr<File> file = s_.io.files.open(t_.fileName, OpenMode::Append);
  file->write("\x1a");
  file->flush();
}

void Receiver::recoverOverflow() {
  link_.sendStatusRecord(ControlWord::kPau, kOverflowText);
  s_.state.wmodemPaused = true;
  // What is left of the record that was coming; the sender has just been
  // paused, so no more than what waits is taken (it may never come).
  const std::size_t waiting = s_.serial.bytesWaiting();
  s_.serial.read(std::min(waiting, static_cast<std::size_t>(t_.blockSize)));
  link_.resetReader();
}

}  // namespace zl
