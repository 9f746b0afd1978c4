#include "console/terminal_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace zl {

namespace {

int reopenNonBlocking(int fd) {
  std::string path = "/proc/self/fd/" + std::to_string(fd);
  return ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
}

}  // namespace

TerminalWriter::TerminalWriter(int fd) : fd_(reopenNonBlocking(fd)), own_(fd_ >= 0) {
  if (!own_) fd_ = fd;
}

// What the terminal has not taken is dropped: cut in the middle of a control
// sequence, the ESC of the next one (the terminal guard's restore) ends it.
TerminalWriter::~TerminalWriter() {
  if (own_) ::close(fd_);
}

void TerminalWriter::write(std::string_view bytes) {
  queue_.append(bytes);
  flush();
}

bool TerminalWriter::flush() {
  std::size_t done = 0;
  while (done < queue_.size()) {
    ssize_t n = ::write(fd_, queue_.data() + done, queue_.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      break;
    } else {
      done = queue_.size();
    }
  }
  queue_.erase(0, done);
  return queue_.empty();
}

void TerminalWriter::preparePoll(PollSet& set) {
  index_ = queue_.empty() ? -1 : set.add(fd_, POLLOUT);
}

void TerminalWriter::afterPoll(const PollSet& set) {
  if (set.revents(index_) != 0) flush();
  index_ = -1;
}

}  // namespace zl
