#pragma once
// A UUCP lock on a serial device: the file "LCK..<device name>" in the lock
// directory, holding the owner's pid in the HDB form ("%10d\n"). A lock whose
// owner is gone is taken over; the file is removed when the lock ends.

#include <string>

namespace zl {

class UucpLock {
 public:
  static constexpr const char* kDefaultDirectory = "/var/lock";

  // `devicePath` is the device's real path (links resolved). A lock held by a
  // live process throws PlatformError 68. Without a writable lock directory
  // the lock has no file; the device's own lock (flock) still guards it.
  UucpLock(const std::string& devicePath, const std::string& lockDirectory);
  ~UucpLock();
  UucpLock(const UucpLock&) = delete;
  UucpLock& operator=(const UucpLock&) = delete;

  // The lock file, empty when there is none.
  const std::string& file() const { return file_; }

 private:
  std::string file_;
};

}  // namespace zl
