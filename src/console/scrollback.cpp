/*
 * Copies a row into a ring of lines; once full, push() overwrites the oldest and advances first_.
 */
#include "console/scrollback.h"

#include <algorithm>

namespace zl {

void Scrollback::push(const Cell* cells) {
  Line* line;
  if (lines_.size() < static_cast<std::size_t>(kCapacity)) {
    line = &lines_.emplace_back();
  } else {
    line = &lines_[first_];
    first_ = (first_ + 1) % kCapacity;
  }
  std::copy(cells, cells + kColumns, line->begin());
}

}  // namespace zl
