/*
 * Works out a transfer's block numbers in integer arithmetic and turns those that do not fit into
 * a refusal text. blockRefusal() checks the block size before it calls planBlocks(), which divides
 * by it.
 */
#include "wmodem/block_range.h"

#include <algorithm>

namespace zl {

BlockRange planBlocks(std::int64_t fileLength, int blockSize, int firstBlock, int blockCount,
                      bool sending) {
  BlockRange range;
  // Rounds up: 1025 bytes at 512 give 1536 / 512 = 3 blocks.
  range.totalBlocks = (fileLength + blockSize - 1) / blockSize;
  range.blockCount = blockCount;
  if (blockCount == 0 && sending) range.blockCount = range.totalBlocks - firstBlock + 1;
  // An empty file sent from block 1 gives a count of 0 and a last block of 0, which is raised to
  // 1.
  range.lastBlock = std::max<std::int64_t>(range.blockCount + firstBlock - 1, firstBlock);
  return range;
}

std::int64_t highestBlockSent(const BlockRange& range, std::int64_t firstBlock) {
  return std::max(firstBlock, std::min(range.lastBlock, range.totalBlocks));
}

std::int64_t largestFile(int blockSize) {
  return std::int64_t{kLargestBlockNumber} * blockSize;
}

std::optional<std::string> blockRefusal(std::int64_t fileLength, int blockSize, int firstBlock,
                                        int blockCount, bool sending) {
  if (blockSize < 1 || blockSize > kLargestBlockSize)
    return "Blksize=" + std::to_string(blockSize) + " cannot be used.";
  if (firstBlock < 1 || firstBlock > kLargestBlockNumber)
    return "Blocks are numbered 1 to 32767: no block " + std::to_string(firstBlock) + ".";
  if (!sending) return std::nullopt;
  const BlockRange range = planBlocks(fileLength, blockSize, firstBlock, blockCount, sending);
  // The highest number sent counts, not the count asked for: 40000 blocks asked of a 10-block file
  // pass.
  if (highestBlockSent(range, firstBlock) <= kLargestBlockNumber) return std::nullopt;
  return "Too many blocks: at Blksize=" + std::to_string(blockSize) + " the largest file is " +
         std::to_string(largestFile(blockSize)) + " bytes.";
}

}  // namespace zl
