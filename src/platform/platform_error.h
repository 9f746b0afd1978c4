#pragma once
// The one failure type of the platform adapters: a numeric error code in the
// style of the BASIC run-time the program was designed around.

#include <stdexcept>
#include <string>

namespace zl {

enum class ErrorCode : int {
  IllegalFunction = 5,
  DeviceTimeout = 24,
  OutOfPaper = 27,
  BadFileNumber = 52,
  FileNotFound = 53,
  DeviceIoError = 57,
  DiskFull = 61,
  InputPastEnd = 62,
  BadFileName = 64,
  TooManyFiles = 67,
  DeviceUnavailable = 68,
  CommBufferOverflow = 69,
  WriteProtected = 70,
  DiskNotReady = 71,
  DiskMediaError = 72,
};

class PlatformError : public std::runtime_error {
 public:
  explicit PlatformError(ErrorCode code, const std::string& detail = {});
  ErrorCode code() const { return code_; }
  int number() const { return static_cast<int>(code_); }
  // The text given at the throw, without the code.
  const std::string& detail() const { return detail_; }

 private:
  ErrorCode code_;
  std::string detail_;
};

// Maps an errno value to the error code that callers act on (one table).
ErrorCode errorFromErrno(int err);

// Throws PlatformError for the current errno; `what` names the operation.
[[noreturn]] void throwErrno(const std::string& what);

}  // namespace zl
