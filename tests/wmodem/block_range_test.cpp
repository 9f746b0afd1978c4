// Which blocks a transfer moves, and the refusal of block numbers the line
// cannot carry.

#include "wmodem/block_range.h"

#include <gtest/gtest.h>

namespace zl {
namespace {

// Count 0 from a sender means everything from the first block to the end: first block 3 of 10
// gives 10 - 3 + 1 = 8 blocks.
TEST(WmodemBlocks, PlansTheBlocksOfATransfer) {
  struct Case {
    const char* name;
    std::int64_t length;
    int blockSize, firstBlock, blockCount;
    bool sending;
    BlockRange range;
    // Kept apart from the range's last block, which may lie past the file: 5 blocks from block 8
    // end at 8 + 5 - 1 = 12, but a 10-block file stops at 10.
    std::int64_t highest;
  };
  // The last block is never below the first: with first block 12 of 10 the count comes to -1, yet
  // block 12 is still the last and highest.
  const Case cases[] = {
      {"1,300 bytes as 3 blocks", 1300, 512, 1, 0, true, {3, 3, 3}, 3},
      {"first block 3 to the end", 10 * 512, 512, 3, 0, true, {10, 8, 10}, 10},
      {"a range past the end stops at the end", 10 * 512, 512, 8, 5, true, {10, 5, 12}, 10},
      {"an empty file sends one block", 0, 512, 1, 0, true, {0, 0, 1}, 1},
      {"the receiving side keeps count 0", 0, 512, 4, 0, false, {0, 0, 4}, 4},
      {"a first block past the end is sent alone", 5000, 512, 12, 0, true, {10, -1, 12}, 12},
  };
  for (const Case& c : cases) {
    const BlockRange r = planBlocks(c.length, c.blockSize, c.firstBlock, c.blockCount, c.sending);
    EXPECT_EQ(r.totalBlocks, c.range.totalBlocks) << c.name;
    EXPECT_EQ(r.blockCount, c.range.blockCount) << c.name;
    EXPECT_EQ(r.lastBlock, c.range.lastBlock) << c.name;
    EXPECT_EQ(highestBlockSent(r, c.firstBlock), c.highest) << c.name;
  }
}

TEST(WmodemBlocks, RefusesBlockNumbersTheLineCannotCarry) {
  // 32767 blocks of 512 bytes make 16776704, so one more byte would need block 32768.
  const std::int64_t largest = largestFile(512);
  EXPECT_EQ(largest, 16776704);
  struct Case {
    const char* name;
    std::int64_t length;
    int blockSize, firstBlock, blockCount;
    bool sending;
    const char* refusal;  // nullptr: accepted
  };
  // The limit applies to the blocks actually sent, so a file twice the largest size passes when
  // only its first 100 blocks are asked for.
  const Case cases[] = {
      {"the largest file", largest, 512, 1, 0, true, nullptr},
      {"one byte more", largest + 1, 512, 1, 0, true,
       "Too many blocks: at Blksize=512 the largest file is 16776704 bytes."},
      {"a range that ends in time", largest * 2, 512, 1, 100, true, nullptr},
      {"a first block past the limit", 0, 512, 32768, 1, true,
       "Blocks are numbered 1 to 32767: no block 32768."},
      {"first block 0", 1000, 512, 0, 0, true, "Blocks are numbered 1 to 32767: no block 0."},
      {"block size 0", 1000, 0, 1, 0, true, "Blksize=0 cannot be used."},
      {"receiving knows no file length", largest * 2, 512, 1, 0, false, nullptr},
      {"receiving with block size 0", 0, 0, 1, 0, false, "Blksize=0 cannot be used."},
      {"a block size past 16 bits", 0, 32768, 1, 0, false, "Blksize=32768 cannot be used."},
  };
  for (const Case& c : cases) {
    const auto refusal = blockRefusal(c.length, c.blockSize, c.firstBlock, c.blockCount, c.sending);
    if (c.refusal) {
      // The fallback text makes a missing refusal fail as a plain mismatch.
      EXPECT_EQ(refusal.value_or("accepted"), c.refusal) << c.name;
    } else {
      // The message is evaluated only when the check fails, so an empty refusal is never
      // dereferenced.
      EXPECT_FALSE(refusal) << c.name << ": " << *refusal;
    }
  }
}

}  // namespace
}  // namespace zl
