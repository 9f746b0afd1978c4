#pragma once
// Bytes on their way to a descriptor that may not take them all at once (the
// serial device, the modem's socket, the user's terminal): the one place that
// writes such a queue out. The owner asks the poll for POLLOUT while it is
// not empty.

#include <sys/types.h>

#include <cerrno>
#include <cstddef>
#include <string>
#include <string_view>

namespace zl {

class OutputQueue {
 public:
  enum class Result {
    Empty,   // everything went
    Full,    // the descriptor takes no more now (EAGAIN)
    Failed,  // an error; errno tells which
  };

  void append(std::string_view bytes) { bytes_.append(bytes); }
  std::size_t size() const { return bytes_.size(); }
  bool empty() const { return bytes_.empty(); }
  void clear() { bytes_.clear(); }

  // Writes with `write` (a call like write(2) taking the data and its size)
  // until the queue is empty or the descriptor takes no more; what went is
  // removed.
  template <class Write>
  Result writeOut(Write write) {
    std::size_t done = 0;
    Result result = Result::Empty;
    while (done < bytes_.size()) {
      ssize_t n = write(bytes_.data() + done, bytes_.size() - done);
      if (n > 0) {
        done += static_cast<std::size_t>(n);
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else {
        result = n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) ? Result::Full : Result::Failed;
        break;
      }
    }
    int err = errno;
    bytes_.erase(0, done);
    errno = err;
    return result;
  }

 private:
  std::string bytes_;
};

}  // namespace zl
