/*
 * Turns errno values into the error codes callers act on and builds the exception that carries
 * them. throwErrno() looks the value up with errorFromErrno() and passes code and text to the
 * PlatformError constructor, which puts the number in front for what() and keeps the bare text for
 * detail().
 */
#include "platform/platform_error.h"

#include <cerrno>
#include <cstring>
#include <utility>

namespace zl {

// FileNotFound with the detail "open x" reads "error 53: open x"; without a detail it is just
// "error 53".
PlatformError::PlatformError(ErrorCode code, const std::string& detail)
    : std::runtime_error("error " + std::to_string(static_cast<int>(code)) +
                         (detail.empty() ? "" : ": " + detail)),
      code_(code),
      detail_(detail) {}

namespace {
struct ErrnoEntry {
  int err;
  ErrorCode code;
};
constexpr ErrnoEntry kErrnoTable[] = {
    {ENOENT, ErrorCode::FileNotFound},      {ENOTDIR, ErrorCode::FileNotFound},
    {ENAMETOOLONG, ErrorCode::BadFileName}, {EINVAL, ErrorCode::BadFileName},
    {EISDIR, ErrorCode::BadFileName},       {ELOOP, ErrorCode::BadFileName},
    {EBADF, ErrorCode::BadFileNumber},      {EMFILE, ErrorCode::TooManyFiles},
    {ENFILE, ErrorCode::TooManyFiles},      {ENOSPC, ErrorCode::DiskFull},
    {EFBIG, ErrorCode::DiskFull},           {EDQUOT, ErrorCode::DiskFull},
    {EROFS, ErrorCode::WriteProtected},     {EACCES, ErrorCode::WriteProtected},
    {EPERM, ErrorCode::WriteProtected},     {ENXIO, ErrorCode::DeviceUnavailable},
    {ENODEV, ErrorCode::DeviceUnavailable}, {EBUSY, ErrorCode::DeviceUnavailable},
    {ETIMEDOUT, ErrorCode::DeviceTimeout},  {EAGAIN, ErrorCode::DeviceTimeout},
    {EIO, ErrorCode::DeviceIoError},        {EPIPE, ErrorCode::DeviceIoError},
    {ENOMEDIUM, ErrorCode::DiskNotReady},   {EMEDIUMTYPE, ErrorCode::DiskMediaError},
    {EXDEV, ErrorCode::BadFileName},  // a rename onto another file system
};
}  // namespace

ErrorCode errorFromErrno(int err) {
  for (const auto& e : kErrnoTable)
    if (e.err == err) return e.code;
  // An errno the table does not list counts as a device failure, so callers still get a usable
  // code.
  return ErrorCode::DeviceIoError;
}

void throwErrno(const std::string& what) {
  // Copied before the strings are built, since an allocation may overwrite errno.
  int err = errno;
  throw PlatformError(errorFromErrno(err), what + ": " + std::strerror(err));
}

}  // namespace zl
