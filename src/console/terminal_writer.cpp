#include "console/terminal_writer.h"

#include <fcntl.h>
#include <unistd.h>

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
  auto write = [this](const char* data, std::size_t n) { return ::write(fd_, data, n); };
  if (queue_.writeOut(write) == OutputQueue::Result::Failed) queue_.clear();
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
