/*
 * Keeps the missing blocks as one flag per block number plus a stack of the order they were noted
 * in. The flags decide; the stack may still hold blocks stored since, which next() discards when
 * they reach the back.
 */
#include "wmodem/missing_blocks.h"

#include "wmodem/block_range.h"

namespace zl {

MissingBlocks::MissingBlocks() : noted_(kLargestBlockNumber + 1, false) {}

void MissingBlocks::note(int block) {
  if (block < 1 || block > kLargestBlockNumber || noted_[static_cast<std::size_t>(block)]) return;
  noted_[static_cast<std::size_t>(block)] = true;
  order_.push_back(block);
  ++count_;
}

void MissingBlocks::stored(int block) {
  if (!has(block)) return;
  noted_[static_cast<std::size_t>(block)] = false;
  --count_;
}

bool MissingBlocks::has(int block) const {
  return block >= 1 && block <= kLargestBlockNumber && noted_[static_cast<std::size_t>(block)];
}

std::optional<int> MissingBlocks::next() {
  // A block stored after it was noted may still have a place in the order.
  while (!order_.empty() && !has(order_.back())) order_.pop_back();
  if (order_.empty()) return std::nullopt;
  return order_.back();
}

void MissingBlocks::clear() {
  // Each flagged block has a place in order_, so this clears the flags without a sweep of the
  // whole table.
  for (int block : order_) noted_[static_cast<std::size_t>(block)] = false;
  order_.clear();
  count_ = 0;
}

}  // namespace zl
