#pragma once
// Keys typed on the user's terminal: reads its input descriptor when the poll
// says so, decodes the bytes and queues the keys.

#include <functional>
#include <optional>
#include <string_view>

#include "console/key_input.h"
#include "console/keyboard_decoder.h"
#include "platform/clock.h"
#include "platform/waiter.h"

namespace zl {

class TtyKeyboard final : public KeyInput, public EventSource {
 public:
  // `fd` is the terminal's input (left blocking: it may share its open file
  // with the output, so each poll is followed by one read only).
  TtyKeyboard(int fd, const Clock& clock);

  std::optional<Key> nextKey() override { return decoder_.nextKey(); }
  bool hasKey() const override { return decoder_.hasKey(); }

  void preparePoll(PollSet& set) override;
  // Throws ProgramExit{129} (as for SIGHUP) when the terminal has gone.
  void afterPoll(const PollSet& set) override;
  unsigned readyInput() const override { return hasKey() ? unsigned{kKeyInput} : 0u; }

  // Receives each reply the terminal sends to a query (the whole sequence,
  // as "\x1b[?63;1;4c").
  void setReplyHandler(std::function<void(std::string_view)> handler) {
    onReply_ = std::move(handler);
  }

 private:
  int fd_;
  const Clock& clock_;
  int index_ = -1;
  KeyboardDecoder decoder_;
  std::function<void(std::string_view)> onReply_;
};

}  // namespace zl
