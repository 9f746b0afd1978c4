#pragma once
// Which blocks a transfer moves, and whether their numbers fit the line:
// block numbers are 16-bit signed there, so a transfer may use blocks
// 1..32767 only. A file with more blocks is refused at the start instead of
// letting the numbers wrap and overwrite the start of the received file.

#include <cstdint>
#include <optional>
#include <string>

namespace zl {

inline constexpr int kLargestBlockNumber = 32767;
// Block sizes are 16-bit too; a larger one read from a peer's record would
// only make the record buffer huge.
inline constexpr int kLargestBlockSize = 32767;

// The blocks of one transfer, as its start works them out.
struct BlockRange {
  std::int64_t totalBlocks = 0;  // blocks in the local file, the last one partial
  std::int64_t blockCount = 0;   // 0 on the receiving side: up to the end of the file
  std::int64_t lastBlock = 0;
};

// `blockCount` 0 on the sending side becomes the blocks from `firstBlock` to
// the end of the file; the last block is first + count - 1, and never below
// the first. `blockSize` must be at least 1 (see blockRefusal).
BlockRange planBlocks(std::int64_t fileLength, int blockSize, int firstBlock, int blockCount,
                      bool sending);

// The highest block number the sending side puts on the line: it stops at
// the last block or at the end of the file, and always sends the first.
std::int64_t highestBlockSent(const BlockRange& range, std::int64_t firstBlock);

// The largest file whose blocks of `blockSize` bytes all get a number.
std::int64_t largestFile(int blockSize);

// Why a transfer cannot start, as a text for both users (it fits a
// StatusRecord's message), or nothing when it can: the block size and the
// first block must lie in 1..32767, and on the sending side no block may get
// a number above 32767.
std::optional<std::string> blockRefusal(std::int64_t fileLength, int blockSize, int firstBlock,
                                        int blockCount, bool sending);

}  // namespace zl
