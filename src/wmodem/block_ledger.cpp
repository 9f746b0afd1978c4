/*
 * Keeps the due block and the set of missing ones in step: arrive() takes in each record,
 * lostAtTheEnd() adds the tail that never came, and request() moves the due block back to a gap.
 */
#include "wmodem/block_ledger.h"

#include <algorithm>

#include "wmodem/block_range.h"

namespace zl {

void BlockLedger::restart(int firstBlock) {
  first_ = firstBlock;
  expected_ = firstBlock;
  accountedUpTo_ = firstBlock;
  describedLast_.reset();
  missing_.clear();
}

BlockLedger::Arrival BlockLedger::arrive(int number, bool checksumOk) {
  Arrival arrival;
  arrival.wanted = expected_;
  if (!checksumOk || number < first_) {
    missing_.note(expected_);
    expected_ = std::min(expected_ + 1, kLargestBlockNumber + 1);
  } else {
    arrival.store = true;
    missing_.stored(number);
    // With 3 due and 6 arriving, 3, 4 and 5 are noted and 7 becomes due; a block before the due
    // one skips the loop.
    for (; expected_ < number; ++expected_) {
      missing_.note(expected_);
      arrival.missed.push_back(expected_);
    }
    expected_ = number + 1;
  }
  // The maximum keeps this mark in place after request() has moved expected_ back to an earlier
  // block.
  accountedUpTo_ = std::max(accountedUpTo_, expected_);
  return arrival;
}

void BlockLedger::setDescribedLast(std::int64_t block) {
  describedLast_ = static_cast<int>(std::min<std::int64_t>(block, kLargestBlockNumber));
}

std::vector<int> BlockLedger::lostAtTheEnd() {
  std::vector<int> lost;
  if (!describedLast_) return lost;
  for (; accountedUpTo_ <= *describedLast_; ++accountedUpTo_) {
    missing_.note(accountedUpTo_);
    lost.push_back(accountedUpTo_);
  }
  return lost;
}

std::optional<int> BlockLedger::request() {
  const std::optional<int> next = missing_.next();
  if (next) expected_ = *next;
  return next;
}

}  // namespace zl
