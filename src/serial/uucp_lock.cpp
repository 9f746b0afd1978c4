#include "serial/uucp_lock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/platform_error.h"

namespace zl {

namespace {

namespace fs = std::filesystem;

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

// The temporary file that holds our pid before it is linked into place.
std::string writeTemporary(const std::string& directory) {
  std::string file = directory + "/LTMP." + std::to_string(getpid());
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return {};
  char text[16];
  int n = std::snprintf(text, sizeof text, "%10d\n", static_cast<int>(getpid()));
  bool written = ::write(fd, text, static_cast<std::size_t>(n)) == n;
  if (::close(fd) != 0 || !written) {
    ::unlink(file.c_str());
    return {};
  }
  return file;
}

// link() makes the lock file appear with its pid already in it, and fails
// when the file is there: no reader sees an empty lock, no two owners share
// one. False when the directory takes no lock file.
bool take(const std::string& temporary, const std::string& file, const std::string& device) {
  // Two tries: the second after removing a stale lock.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (::link(temporary.c_str(), file.c_str()) == 0) return true;
    if (errno != EEXIST) return false;
    if (pid_t owner = liveOwner(file))
      throw PlatformError(ErrorCode::DeviceUnavailable, lockedText(device, owner));
    if (::unlink(file.c_str()) != 0 && errno != ENOENT) return false;
  }
  return false;
}

// Whether the process has `device` open, as its /proc/<pid>/fd links tell
// (not readable for another user's process unless we are root).
bool hasOpen(pid_t pid, const std::string& device) {
  std::error_code error;
  for (fs::directory_iterator fd("/proc/" + std::to_string(pid) + "/fd", error), end;
       !error && fd != end; fd.increment(error)) {
    std::error_code unreadable;
    if (fs::read_symlink(fd->path(), unreadable) == device) return true;
  }
  return false;
}

// The live owner of another lock file in the directory who has the device
// open: a program that named the line by another link.
pid_t holderByAnotherName(const std::string& directory, const std::string& device,
                          const std::vector<std::string>& ours) {
  std::error_code error;
  for (fs::directory_iterator entry(directory, error), end; !error && entry != end;
       entry.increment(error)) {
    std::string file = entry->path().string();
    if (!entry->path().filename().string().starts_with("LCK..") ||
        std::find(ours.begin(), ours.end(), file) != ours.end())
      continue;
    pid_t owner = liveOwner(file);
    if (owner > 0 && owner != getpid() && hasOpen(owner, device)) return owner;
  }
  return 0;
}

}  // namespace

std::string UucpLock::fileName(const std::string& devicePath) {
  constexpr std::string_view kDev = "/dev/";
  std::string name = devicePath.starts_with(kDev)
                         ? devicePath.substr(kDev.size())
                         : devicePath.substr(devicePath.find_last_of('/') + 1);
  std::replace(name.begin(), name.end(), '/', '_');
  return "LCK.." + name;
}

UucpLock::UucpLock(const std::string& namedPath, const std::string& devicePath,
                   const std::string& lockDirectory) {
  if (access(lockDirectory.c_str(), W_OK | X_OK) != 0) return;
  std::string temporary = writeTemporary(lockDirectory);
  if (temporary.empty()) return;
  std::vector<std::string> names{fileName(namedPath)};
  if (fileName(devicePath) != names.front()) names.push_back(fileName(devicePath));
  try {
    for (const std::string& name : names) {
      std::string file = lockDirectory + "/" + name;
      if (take(temporary, file, namedPath)) files_.push_back(file);
    }
    if (pid_t owner = holderByAnotherName(lockDirectory, devicePath, files_))
      throw PlatformError(ErrorCode::DeviceUnavailable, lockedText(namedPath, owner));
  } catch (...) {
    ::unlink(temporary.c_str());
    release();
    throw;
  }
  ::unlink(temporary.c_str());
}

UucpLock::~UucpLock() {
  release();
}

void UucpLock::release() {
  for (const std::string& file : files_) ::unlink(file.c_str());
  files_.clear();
}

std::string lockedText(const std::string& device, pid_t owner) {
  std::string text = device + " is locked by process " + std::to_string(owner);
  std::ifstream comm("/proc/" + std::to_string(owner) + "/comm");
  std::string name;
  if (std::getline(comm, name) && !name.empty()) text += " (" + name + ")";
  return text;
}

// A line of /proc/locks: "1: FLOCK  ADVISORY  WRITE 1234 00:19:5 0 EOF", the
// file named by its device (major and minor in hex) and inode; a process
// waiting for a lock has "->" before the kind.
pid_t flockOwner(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return 0;
  char wanted[64];
  std::snprintf(wanted, sizeof wanted, "%02x:%02x:%lu", major(st.st_dev), minor(st.st_dev),
                static_cast<unsigned long>(st.st_ino));
  std::ifstream locks("/proc/locks");
  for (std::string line; std::getline(locks, line);) {
    std::istringstream fields(line);
    std::string number, kind, mode, access, file;
    long pid = 0;
    fields >> number >> kind;
    if (kind != "FLOCK") continue;
    if (fields >> mode >> access >> pid >> file && file == wanted && pid > 0)
      return static_cast<pid_t>(pid);
  }
  return 0;
}

}  // namespace zl
