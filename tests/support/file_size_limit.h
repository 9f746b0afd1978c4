#pragma once
// A disk that fills up, for the real file system: files that may not grow
// past a limit, in a child process or, for a test on the rig (whose program
// runs on a thread of its own), in this one while a guard lives.

#include <sys/resource.h>

#include <functional>

namespace zl {

// Runs `body` in a child whose files may not grow past `limit` bytes (with
// SIGXFSZ ignored, as the program does); gives the child's exit status.
int withFileSizeLimit(rlim_t limit, const std::function<int()>& body);

// While it lives no file of this process may grow past `limit` bytes
// (SIGXFSZ ignored, as the program does: the write fails instead).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t limit);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
};

}  // namespace zl
