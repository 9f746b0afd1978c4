#pragma once
// The program's output to the user's terminal, written without blocking: what
// the terminal does not take at once is queued and sent as the poll finds the
// terminal writable, so that a terminal that stops reading (a stalled ssh
// link, a paused terminal) stops the screen only, never the program.

#include <string_view>

#include "platform/output_queue.h"
#include "platform/waiter.h"

namespace zl {

class TerminalWriter final : public EventSource {
 public:
  // Writes to the terminal that `fd` is open on, through a descriptor of its
  // own opened non-blocking: the shared one keeps its flags, which the shell
  // uses too. Where no second descriptor can be opened, `fd` is used as it is
  // (its writes then block while the terminal takes nothing).
  explicit TerminalWriter(int fd);
  ~TerminalWriter() override;
  TerminalWriter(const TerminalWriter&) = delete;
  TerminalWriter& operator=(const TerminalWriter&) = delete;

  // Queues the bytes and writes what the terminal takes now.
  void write(std::string_view bytes);
  // Writes more of the queue, as far as the terminal takes it now; true when
  // nothing is left. A terminal that has gone takes everything (its hangup
  // ends the program through the keyboard).
  bool flush();
  std::size_t unsent() const { return queue_.size(); }

  void preparePoll(PollSet& set) override;
  void afterPoll(const PollSet& set) override;

 private:
  int fd_;
  bool own_;
  int index_ = -1;
  OutputQueue queue_;
};

}  // namespace zl
