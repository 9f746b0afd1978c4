#pragma once
// What a receiver knows of the blocks of its transfer: which block is due,
// which never came or came damaged, and where the sender said the file
// ends. Pure: the receiver writes the blocks and shows the lines.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "wmodem/missing_blocks.h"

namespace zl {

class BlockLedger {
 public:
  // A transfer from `firstBlock` on: it is due, nothing is missing.
  void restart(int firstBlock);

  struct Arrival {
    bool store = false;       // write the block at its number
    int wanted = 0;           // the block that was due when it came
    std::vector<int> missed;  // blocks skipped before it, now noted
  };
  // A DataRecord came; `checksumOk` as its checksum byte says. A block
  // that fails, or whose number lies before the first block, is damage: the
  // block that was due is noted, and its number is not believed, so it
  // moves nothing else. An intact block is stored, and the blocks between
  // the one due and it are noted.
  Arrival arrive(int number, bool checksumOk);

  // The sender's descriptions name the last block it sends (a number above
  // the largest block number counts as that number).
  void setDescribedLast(std::int64_t block);
  // At "DON": the blocks after the last that came, up to the described end,
  // never came either; they are noted and returned.
  std::vector<int> lostAtTheEnd();
  // The block to ask for next, which becomes the one due; nothing when no
  // block is missing. A block stays missing until it is stored.
  std::optional<int> request();

  int expected() const { return expected_; }
  std::size_t missingCount() const { return missing_.count(); }
  bool isMissing(int block) const { return missing_.has(block); }

 private:
  int first_ = 1;
  int expected_ = 1;
  int accountedUpTo_ = 1;  // every block before this one is stored or noted
  std::optional<int> describedLast_;
  MissingBlocks missing_;
};

}  // namespace zl
