/*
 * Reads and writes a regular host file at a position the object keeps itself, passing it to pread
 * and pwrite so the descriptor's own offset plays no part there. Reads are served from a window of
 * bytes, ahead_, that begins at file offset aheadStart_; peek refills it when pos_ lies outside.
 * Append mode is different: its writes go through behind_, which may hold bytes back until a
 * flush.
 */
#include "platform/host_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <utility>

#include "platform/platform_error.h"

namespace zl {
namespace {

constexpr std::size_t kReadAhead = 4096;

int openFlags(OpenMode mode) {
  switch (mode) {
    case OpenMode::Read:
      return O_RDONLY;
    case OpenMode::Write:
      return O_WRONLY | O_CREAT | O_TRUNC;
    case OpenMode::Append:
      return O_WRONLY | O_CREAT | O_APPEND;
    case OpenMode::Random:
      return O_RDWR | O_CREAT;
  }
  return O_RDONLY;
}

[[noreturn]] void fail(const std::string& what, const std::string& path) {
  throwErrno(what + " " + path);
}

}  // namespace

std::unique_ptr<HostFile> HostFile::open(const std::string& path, OpenMode mode) {
  // Without O_NONBLOCK the open of a FIFO waits for its other end, for ever
  // and deaf to signals; ENXIO is the FIFO with no reader (or a socket, or a
  // device with no unit behind it).
  int fd;
  do {
    // O_CLOEXEC keeps the descriptor from programs started later, and O_NOCTTY keeps a terminal
    // opened by name from becoming the controlling one.
    fd = ::open(path.c_str(), openFlags(mode) | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0 && errno == ENXIO) throw PlatformError(ErrorCode::BadFileName, "not a file: " + path);
  if (fd < 0) fail("open", path);
  // Only a regular file has the positions that reads and writes go by.
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    // If fstat failed, st is still all zeros and this is false.
    bool directory = S_ISDIR(st.st_mode);
    ::close(fd);
    throw PlatformError(ErrorCode::BadFileName,
                        (directory ? "a directory: " : "not a file: ") + path);
  }
  // O_NONBLOCK served only the open, so it is cleared once the file is known to be regular.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return std::unique_ptr<HostFile>(
      new HostFile(fd, path, mode == OpenMode::Append, static_cast<std::uint64_t>(st.st_size)));
}

HostFile::HostFile(int fd, std::string path, bool append, std::uint64_t length)
    : fd_(fd), path_(std::move(path)) {
  if (!append) return;
  // Appending begins at the end, so position() must count from the existing length.
  pos_ = length;
  behind_ = std::make_unique<WriteBehind>(fd);
}

// The result of this flush is not looked at, so a caller who needs to know of a failed write must
// call flush() before. behind_ uses the same descriptor and goes before it is closed.
HostFile::~HostFile() {
  if (behind_) {
    behind_->flush();
    behind_.reset();
  }
  ::close(fd_);
}

void HostFile::fill() {
  ahead_.resize(kReadAhead);
  ssize_t got;
  do {
    got = ::pread(fd_, ahead_.data(), kReadAhead, static_cast<off_t>(pos_));
  } while (got < 0 && errno == EINTR);
  if (got < 0) {
    // Clears the resized buffer so that unread filler is never served as file data.
    ahead_.clear();
    fail("read", path_);
  }
  ahead_.resize(static_cast<std::size_t>(got));
  aheadStart_ = pos_;
}

// Returns the byte at pos_ without moving, or -1 at the end. The cast to unsigned char keeps byte
// 0xFF (255) apart from -1.
int HostFile::peek() {
  if (pos_ < aheadStart_ || pos_ >= aheadStart_ + ahead_.size()) fill();
  if (pos_ - aheadStart_ >= ahead_.size()) return -1;
  return static_cast<unsigned char>(ahead_[pos_ - aheadStart_]);
}

std::string HostFile::read(std::size_t n) {
  std::string out;
  while (out.size() < n && peek() >= 0) {
    std::size_t offset = pos_ - aheadStart_;
    // Takes whatever the window still holds: 5000 bytes from position 0 come as 4096 and then 904,
    // if the file is that long.
    std::size_t take = std::min(n - out.size(), ahead_.size() - offset);
    out.append(ahead_, offset, take);
    pos_ += take;
  }
  return out;
}

std::string HostFile::readLine() {
  // Tested before reading, so an empty line gives "" while the end of the file throws.
  if (peek() < 0) throw PlatformError(ErrorCode::InputPastEnd, "read past end of " + path_);
  std::string line;
  for (int c = peek(); c >= 0; c = peek()) {
    ++pos_;
    if (c == '\r') {
      // peek refills when CR was the window's last byte, so a CR LF split across two windows still
      // counts as one line end.
      if (peek() == '\n') ++pos_;
      break;
    }
    if (c == '\n') break;
    line.push_back(static_cast<char>(c));
  }
  return line;
}

void HostFile::write(std::string_view bytes) {
  if (behind_) {
    if (int err = behind_->write(bytes)) {
      errno = err;
      fail("write", path_);
    }
    pos_ += bytes.size();
    return;
  }
  // The window may hold bytes about to be overwritten; dropping it makes the next read fetch them
  // anew.
  ahead_.clear();
  while (!bytes.empty()) {
    ssize_t put = ::pwrite(fd_, bytes.data(), bytes.size(), static_cast<off_t>(pos_));
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) fail("write", path_);
    // pwrite may take only part of the bytes, so the loop goes on with the rest at the advanced
    // position.
    bytes.remove_prefix(static_cast<std::size_t>(put));
    pos_ += static_cast<std::uint64_t>(put);
  }
}

void HostFile::flush() {
  // Outside append mode each write has already gone to pwrite, so nothing is held.
  if (!behind_) return;
  if (int err = behind_->flush()) {
    errno = err;
    fail("write", path_);
  }
}

bool HostFile::atEnd() {
  return peek() < 0;
}

std::uint64_t HostFile::length() {
  struct stat st {};
  if (fstat(fd_, &st) != 0) fail("stat", path_);
  // Bytes still held count as written: 100 on disk and 20 held give 120.
  return static_cast<std::uint64_t>(st.st_size) + (behind_ ? behind_->held() : 0);
}

std::string HostFile::readRecord(std::uint64_t n, std::size_t size) {
  if (n == 0 || size == 0) throw PlatformError(ErrorCode::IllegalFunction, "record 0");
  pos_ = (n - 1) * size;
  std::string record = read(size);
  record.resize(size, '\0');
  // Moves on a full record even after a short read: record 3 of 128 bytes starts at 256 and leaves
  // the position at 384.
  pos_ = n * size;
  return record;
}

void HostFile::writeRecord(std::uint64_t n, std::string_view data) {
  if (n == 0 || data.empty()) throw PlatformError(ErrorCode::IllegalFunction, "record 0");
  // The record size is the length of data, so it must equal the size used for reading. Writing
  // beyond the end leaves a gap that reads as NULs.
  pos_ = (n - 1) * data.size();
  write(data);
}

FileStamp HostFile::stamp() {
  struct stat st {};
  if (fstat(fd_, &st) != 0) fail("stat", path_);
  std::tm local{};
  time_t when = st.st_mtime;
  localtime_r(&when, &local);
  // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 mean January 2024.
  return FileStamp{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                   local.tm_hour,        local.tm_min,     local.tm_sec};
}

}  // namespace zl
