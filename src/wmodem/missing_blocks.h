#pragma once
// The blocks a receiver still has to ask for again, in the order they were
// noted. Requests go last-noted first. A block stays noted until it has been
// stored, so that a requested block that is lost once more is asked for at
// the next "DON" instead of being forgotten; there is no limit to how many
// are noted.

#include <cstddef>
#include <optional>
#include <vector>

namespace zl {

class MissingBlocks {
 public:
  MissingBlocks();

  // Notes `block` (1..32767; others cannot be asked for and are ignored). A
  // block already noted keeps its place.
  void note(int block);
  // `block` has arrived intact and is stored.
  void stored(int block);
  bool has(int block) const;
  std::size_t count() const { return count_; }
  // The block to ask for next: the one noted last of those still missing.
  std::optional<int> next();
  void clear();

 private:
  std::vector<int> order_;   // as noted; stored blocks are dropped from the back
  std::vector<bool> noted_;  // by block number
  std::size_t count_ = 0;
};

}  // namespace zl
