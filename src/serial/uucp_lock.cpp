#include "serial/uucp_lock.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>

#include "platform/platform_error.h"

namespace zl {

namespace {

std::string lockFileName(const std::string& devicePath, const std::string& directory) {
  return directory + "/LCK.." + devicePath.substr(devicePath.find_last_of('/') + 1);
}

// The pid in a lock file when it names a process that still runs; 0 when the
// lock is stale (no such process, or no pid to be read).
pid_t liveOwner(const std::string& file) {
  std::ifstream in(file);
  long pid = 0;
  if (!(in >> pid) || pid <= 0) return 0;
  // EPERM: the process runs under another user.
  if (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) return static_cast<pid_t>(pid);
  return 0;
}

bool writePid(int fd) {
  char text[16];
  int n = std::snprintf(text, sizeof text, "%10d\n", static_cast<int>(getpid()));
  return ::write(fd, text, static_cast<std::size_t>(n)) == n;
}

}  // namespace

UucpLock::UucpLock(const std::string& devicePath, const std::string& lockDirectory) {
  if (access(lockDirectory.c_str(), W_OK | X_OK) != 0) return;
  std::string file = lockFileName(devicePath, lockDirectory);
  // Two tries: the second after removing a stale lock.
  for (int attempt = 0; attempt < 2; ++attempt) {
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
      bool written = writePid(fd);
      ::close(fd);
      if (written)
        file_ = file;
      else
        ::unlink(file.c_str());
      return;
    }
    if (errno != EEXIST) return;
    if (pid_t owner = liveOwner(file))
      throw PlatformError(ErrorCode::DeviceUnavailable,
                          devicePath + " is locked by process " + std::to_string(owner));
    if (::unlink(file.c_str()) != 0 && errno != ENOENT) return;
  }
}

UucpLock::~UucpLock() {
  if (!file_.empty()) ::unlink(file_.c_str());
}

}  // namespace zl
