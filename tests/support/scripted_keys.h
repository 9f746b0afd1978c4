/*
 * A first-in, first-out queue of keys that the test fills and the program drains; it has no
 * descriptor to poll, so waiting keys show only through readyInput() and hasKey().
 */
#pragma once
#include <deque>

#include "console/key_input.h"
#include "platform/waiter.h"

namespace zl::test {

// Keys typed by a test.
class ScriptedKeys final : public KeyInput, public EventSource {
 public:
  void push(Key k) { keys_.push_back(std::move(k)); }
  std::size_t pending() const { return keys_.size(); }

  // An empty queue gives nullopt at once instead of blocking.
  std::optional<Key> nextKey() override {
    if (keys_.empty()) return std::nullopt;
    Key k = std::move(keys_.front());
    keys_.pop_front();
    return k;
  }
  bool hasKey() const override { return !keys_.empty(); }

  void preparePoll(PollSet&) override {}
  void afterPoll(const PollSet&) override {}
  unsigned readyInput() const override { return keys_.empty() ? 0u : unsigned{kKeyInput}; }

 private:
  std::deque<Key> keys_;
};

}  // namespace zl::test
