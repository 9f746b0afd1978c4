/*
 * Collects descriptors and the earliest wake-up time for a poll; an index from add() holds until
 * clear(), and one out of range reads as no events.
 */
#include "platform/waiter.h"

namespace zl {

int PollSet::add(int fd, short events) {
  fds_.push_back(pollfd{fd, events, 0});
  return static_cast<int>(fds_.size()) - 1;
}

short PollSet::revents(int index) const {
  if (index < 0 || index >= static_cast<int>(fds_.size())) return 0;
  return fds_[index].revents;
}

void PollSet::wakeAt(Duration when) {
  if (!wake_ || when < *wake_) wake_ = when;
}

void PollSet::clear() {
  fds_.clear();
  wake_.reset();
}

}  // namespace zl
