/*
 * Runs a function in a forked child under a file size limit, which therefore ends with the child
 * and never binds the caller.
 */
#include "support/file_size_limit.h"

#include <sys/wait.h>
#include <unistd.h>

#include "platform/dos_file_system.h"

namespace zl {

int withFileSizeLimit(rlim_t limit, const std::function<int()>& body) {
  pid_t pid = fork();
  if (pid == 0) {
    ignoreFileSizeSignal();
    rlimit lim{limit, limit};
    setrlimit(RLIMIT_FSIZE, &lim);
    // Stays 99 when `body` throws.
    int status = 99;
    try {
      status = body();
    } catch (...) {
    }
    _exit(status);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace zl
