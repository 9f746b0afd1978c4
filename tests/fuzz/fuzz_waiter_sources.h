#pragma once
// The event sources of a fuzz target's Waiter, and what they have ready.

#include <algorithm>
#include <vector>

#include "platform/waiter.h"

namespace zl::test {

class FuzzWaiterSources : public Waiter {
 public:
  void addSource(EventSource& s) override { sources_.push_back(&s); }
  void removeSource(EventSource& s) override {
    sources_.erase(std::remove(sources_.begin(), sources_.end(), &s), sources_.end());
  }

 protected:
  unsigned ready() const {
    unsigned kinds = 0;
    for (EventSource* s : sources_) kinds |= s->readyInput();
    return kinds;
  }

 private:
  std::vector<EventSource*> sources_;
};

}  // namespace zl::test
