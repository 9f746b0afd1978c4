/*
 * Each call sends one block of the open file and advances the block counter, so a transfer is a
 * run of calls, and the last one also ends it.
 */
#include "wmodem/sender.h"

#include "session/core/session.h"
#include "wmodem/link.h"
#include "wmodem/transfer.h"
#include "wmodem/transfer_texts.h"

namespace zl {

void sendNextBlock(Session& s, WmodemLink& link, Transfer& t) {
  const std::string block = t.file->readRecord(static_cast<std::uint64_t>(t.currentBlock),
                                               static_cast<std::size_t>(t.blockSize));
  link.sendDataRecord(t.currentBlock, block, t.errorDetection);
  if (t.currentBlock == t.firstBlock) {
    s.con.setCursor(24, 1);
    s.con.writeLine();
  }
  s.con.setCursor(24, 1);
  s.con.writeText(sendingBlockText(t.currentBlock));
  ++t.currentBlock;
  // With lastBlock 3 and totalBlocks 5, sending block 3 moves currentBlock to 4, which ends the
  // transfer.
  if (t.currentBlock <= t.lastBlock && t.currentBlock <= t.totalBlocks) return;

  link.sendStatusRecord(ControlWord::kDon, "");
  t.closeFile();
  t.direction = '?';
  t.blockSize = kExchangeBlockSize;
  link.layoutRecords(kExchangeBlockSize);
}

}  // namespace zl
