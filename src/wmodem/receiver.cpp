#include "wmodem/receiver.h"

#include <algorithm>

#include "console/cp437.h"
#include "console/number_text.h"
#include "session/core/seconds_clock.h"
#include "session/core/session.h"
#include "wmodem/flow_control.h"
#include "wmodem/link.h"
#include "wmodem/transfer.h"
#include "wmodem/transfer_texts.h"

namespace zl {

void Receiver::restart() {
  ledger_.restart(t_.firstBlock);
  transferText_.clear();
}

void Receiver::takeMessage(std::string_view text) {
  if (text.starts_with("Send ")) {
    transferText_ = text;
    return;
  }
  if (const auto last = describedLastBlock(transferText_, text, t_.blockSize))
    ledger_.setDescribedLast(*last);
}

void Receiver::showMissed(int block) {
  s_.con.writeLine(elapsedText(s_) + "Missed block " + std::to_string(block));
}

void Receiver::takeBlock() {
  const DataRecord record = link_.buffer().dataRecord();
  const int number = record.blockNumber;
  const BlockLedger::Arrival arrival =
      ledger_.arrive(number, link_.buffer().checksumMatches(t_.errorDetection));
  if (!arrival.store) {
    s_.con.setCursor(24, 50);
    s_.con.writeLine(cp("═ BAD Checksum in Blk") + std::to_string(arrival.wanted) + cp(" ═"));
    return;
  }
  t_.file->writeRecord(static_cast<std::uint64_t>(number), record.blockData);
  updateFill();
  flowControl();
  if (arrival.wanted == t_.firstBlock) s_.con.writeLine();
  s_.con.setCursor(24, 2);
  s_.con.writeText(receivedBlockText(
      number, arrival.wanted, ledger_.missingCount() - arrival.missed.size(), bufferPercent_));
  for (int block : arrival.missed) showMissed(block);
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
  for (int block : ledger_.lostAtTheEnd()) showMissed(block);
  if (ledger_.missingCount() > 0)
    s_.con.writeLine("Now missing" + numberString(static_cast<double>(ledger_.missingCount())) +
                     " blocks.");
  const std::optional<int> next = ledger_.request();
  if (!next) {
    t_.blockSize = kExchangeBlockSize;
    writeEndMark();
    link_.sendStatusRecord(ControlWord::kCon, "");
    t_.direction = '?';
    return true;
  }
  const std::string block = std::to_string(*next);
  link_.sendFileInfoRecord(
      {'R', std::to_string(t_.blockSize), block, "1", t_.fileName, t_.errorDetection});
  s_.con.writeLine(elapsedText(s_) + "REQUESTING BLOCK " + fieldText(block, kNumberWidth) +
                   " AGAIN.");
  return false;
}

// The end-of-file mark sits at the first 26 in the file's last 128 bytes,
// as appending to a DOS text file puts it; only a file without one there
// gets a 26 after its end. Nothing is cut (bytes after a 26 near the end of
// a binary file are data like any other), and a file received again onto
// its own copy, whose mark is there already, stays as it was.
void Receiver::writeEndMark() {
  constexpr std::uint64_t kMarkedTail = 128;
  t_.closeFile();
  {
    const std::unique_ptr<File> file = s_.io.files.open(t_.fileName, OpenMode::Read);
    const std::uint64_t length = file->length();
    const std::uint64_t tail = std::min(length, kMarkedTail);
    file->seek(length - tail);
    if (file->read(static_cast<std::size_t>(tail)).find('\x1a') != std::string::npos) return;
  }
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
