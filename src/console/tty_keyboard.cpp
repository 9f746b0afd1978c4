/*
 * Feeds terminal input to the decoder after each poll, passes the replies it finds to the handler,
 * and ends the program by exception when the terminal is gone.
 */
#include "console/tty_keyboard.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "platform/program_exit.h"

namespace zl {

TtyKeyboard::TtyKeyboard(int fd, const Clock& clock) : fd_(fd), clock_(clock) {}

void TtyKeyboard::preparePoll(PollSet& set) {
  index_ = set.add(fd_, POLLIN);
  if (auto deadline = decoder_.pendingDeadline()) set.wakeAt(*deadline);
}

void TtyKeyboard::afterPoll(const PollSet& set) {
  short events = set.revents(index_);
  // With POLLIN and POLLHUP both set, what was typed is read before the hangup counts.
  if (events & POLLIN) {
    char buf[4096];
    ssize_t n = read(fd_, buf, sizeof buf);
    if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) throw ProgramExit{128 + SIGHUP};
    if (n > 0)
      decoder_.feed(std::string_view(buf, static_cast<std::size_t>(n)), clock_.monotonic());
  } else if (events & (POLLHUP | POLLERR | POLLNVAL)) {
    throw ProgramExit{128 + SIGHUP};
  }
  decoder_.expire(clock_.monotonic());
  while (auto reply = decoder_.nextReply())
    if (onReply_) onReply_(*reply);
}

}  // namespace zl
