#pragma once
// An open host file behind the File interface. Writes go straight to the OS
// (no user-space write buffer), so a write that fails leaves every byte
// before it on the disk; reads are served from a small read-ahead buffer.

#include <memory>
#include <string>

#include "platform/file_system.h"

namespace zl {

class HostFile final : public File {
 public:
  // Throws PlatformError (through errorFromErrno) when the file cannot be
  // opened; anything but a regular file (a directory, a FIFO, a device)
  // throws 64, and the open never waits.
  static std::unique_ptr<HostFile> open(const std::string& path, OpenMode mode);
  ~HostFile() override;
  HostFile(const HostFile&) = delete;
  HostFile& operator=(const HostFile&) = delete;

  std::string read(std::size_t n) override;
  void write(std::string_view bytes) override;
  std::string readLine() override;
  bool atEnd() override;
  std::uint64_t length() override;
  std::uint64_t position() override { return pos_; }
  void seek(std::uint64_t pos) override { pos_ = pos; }
  std::string readRecord(std::uint64_t n, std::size_t size) override;
  void writeRecord(std::uint64_t n, std::string_view data) override;
  FileStamp stamp() override;
  void flush() override {}  // every write has already reached the OS

 private:
  HostFile(int fd, std::string path, bool append);
  // The byte at the position without taking it; -1 at the end.
  int peek();
  void fill();

  int fd_;
  std::string path_;
  bool append_;
  std::uint64_t pos_ = 0;
  std::string ahead_;  // bytes of the file from aheadStart_
  std::uint64_t aheadStart_ = 0;
};

}  // namespace zl
