#pragma once
// A UUCP lock on a serial device: files "LCK..<device name>" in the lock
// directory, holding the owner's pid in the HDB form ("%10d\n"). The device
// is locked under the name it was given and, when that is another name (a
// link such as /dev/serial/by-id/...), under the device's own name too, so
// that another program collides with us however it names the line. The owner
// of another lock file in the directory who has the device open (it named the
// line by yet another link) refuses us too. A lock whose owner is gone is
// taken over; the files are removed when the lock ends.

#include <sys/types.h>

#include <string>
#include <vector>

namespace zl {

class UucpLock {
 public:
  static constexpr const char* kDefaultDirectory = "/var/lock";

  // The lock file name for a device path, as minicom and the other UUCP lock
  // users make it: the path below /dev with "/" turned into "_"
  // ("/dev/pts/3" gives "LCK..pts_3"), or the last part of a path elsewhere.
  static std::string fileName(const std::string& devicePath);

  // `namedPath` is the device as the user named it, `devicePath` its real
  // path (links resolved). A lock held by a live process throws
  // PlatformError 68 and takes nothing. Without a writable lock directory the
  // lock has no file; the device's own lock (flock) still guards it.
  UucpLock(const std::string& namedPath, const std::string& devicePath,
           const std::string& lockDirectory);
  ~UucpLock();
  UucpLock(const UucpLock&) = delete;
  UucpLock& operator=(const UucpLock&) = delete;

  // The lock files held, none when there is no lock directory.
  const std::vector<std::string>& files() const { return files_; }

 private:
  void release();

  std::vector<std::string> files_;
};

// What the user is told of a device that another process holds:
// "<device> is locked by process N (name)", without the name when it cannot
// be read.
std::string lockedText(const std::string& device, pid_t owner);

// The process holding a flock on `path`, as /proc/locks tells it; 0 when it
// is not found.
pid_t flockOwner(const std::string& path);

}  // namespace zl
