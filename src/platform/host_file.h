#pragma once
// An open host file behind the File interface. Reads are served from a small
// read-ahead buffer. Writes to a file opened for appending gather in a write
// buffer (WriteBehind) until it fills, flush() or the file is closed; other
// writes go straight to the OS. Either way a write or flush that fails
// leaves every byte before the failure on the disk.

#include <memory>
#include <string>

#include "platform/file_system.h"
#include "platform/write_behind.h"

namespace zl {

class HostFile final : public File {
 public:
  // Throws PlatformError (through errorFromErrno) when the file cannot be
  // opened; anything but a regular file (a directory, a FIFO, a device)
  // throws 64, and the open never waits.
  static std::unique_ptr<HostFile> open(const std::string& path, OpenMode mode);
  // Closes the file; what the write buffer holds is written first, and a
  // failure then goes unreported (flush() before to learn of it).
  ~HostFile() override;
  HostFile(const HostFile&) = delete;
  HostFile& operator=(const HostFile&) = delete;

  std::string read(std::size_t n) override;
  void write(std::string_view bytes) override;
  std::string readLine() override;
  bool atEnd() override;
  std::uint64_t length() override;
  std::uint64_t position() override { return pos_; }
  // Appending ignores the position: it stays at the end.
  void seek(std::uint64_t pos) override {
    if (!behind_) pos_ = pos;
  }
  std::string readRecord(std::uint64_t n, std::size_t size) override;
  void writeRecord(std::uint64_t n, std::string_view data) override;
  FileStamp stamp() override;
  void flush() override;

 private:
  // `length`: the file's length at the open, where appending starts.
  HostFile(int fd, std::string path, bool append, std::uint64_t length);
  // The byte at the position without taking it; -1 at the end.
  int peek();
  void fill();

  int fd_;
  std::string path_;
  std::uint64_t pos_ = 0;  // when appending: the end, with what is held
  std::string ahead_;      // bytes of the file from aheadStart_
  std::uint64_t aheadStart_ = 0;
  std::unique_ptr<WriteBehind> behind_;  // while appending
};

}  // namespace zl
