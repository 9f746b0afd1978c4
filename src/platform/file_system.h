#pragma once
// Disk files with DOS-style names and drive letters over the host file
// system. "\" and "/" both separate; names resolve case-insensitively against
// existing entries; new files take the name as given. Drive letters map to
// host directories (C: is the host root unless mapped otherwise).
// Every failure throws PlatformError with the code callers act on.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zl {

enum class OpenMode {
  Read,    // must exist (53)
  Write,   // created or replaced
  Append,  // created when missing, writes go to the end
  Random,  // read and write anywhere; created when missing (record files)
};

struct FileStamp {
  int year = 1980, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

class File {
 public:
  virtual ~File() = default;
  // Up to n bytes from the current position (fewer at the end).
  virtual std::string read(std::size_t n) = 0;
  virtual void write(std::string_view bytes) = 0;
  // The text up to the next line end (CR, LF or CR LF), which is dropped.
  // At the end of the file throws 62 (input past end).
  virtual std::string readLine() = 0;
  virtual bool atEnd() = 0;
  virtual std::uint64_t length() = 0;
  virtual std::uint64_t position() = 0;
  virtual void seek(std::uint64_t pos) = 0;
  // Record n (from 1) of `size` bytes; the part past the end reads as NULs.
  virtual std::string readRecord(std::uint64_t n, std::size_t size) = 0;
  // Writes `data` (exactly the record size) as record n.
  virtual void writeRecord(std::uint64_t n, std::string_view data) = 0;
  virtual FileStamp stamp() = 0;
  // Pushes buffered writes to the disk (errors surface here or in write).
  virtual void flush() = 0;
};

// Free space of a drive as the DOS service reports it.
struct DiskFree {
  double sectorsPerCluster = 0;
  double freeClusters = 0;
  double bytesPerSector = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  virtual std::unique_ptr<File> open(std::string_view name, OpenMode mode) = 0;
  virtual void remove(std::string_view name) = 0;
  virtual void rename(std::string_view from, std::string_view to) = 0;
  // Renames `from` over `to` in one step: a file named `to` is replaced,
  // never left half-way. Both are regular files on one drive (64 otherwise);
  // a `to` that may not be written throws as opening it for writing would.
  // A `to` that is a link keeps it: the file it names is replaced (a file on
  // another file system throws 64).
  // The bytes of `from` reach the disk first, so a disk that fills up fails
  // here and leaves `to` as it was.
  virtual void replace(std::string_view from, std::string_view to) = 0;
  virtual bool exists(std::string_view name) = 0;
  // Names (without directory) of the files matching a pattern with * and ?
  // (DOS rules: "*.*" is everything); 53 when nothing matches.
  virtual std::vector<std::string> list(std::string_view pattern) = 0;
  // Empty when the drive does not exist.
  virtual std::optional<DiskFree> freeSpace(char drive) = 0;

  // The DOS calls of the drive and directory command. `drive` is a letter or
  // '@' for the default drive. Result 0 and the directory without drive and
  // leading "\" (empty for the root), or a DOS error code (15: no such drive).
  virtual int getCurrentDir(char drive, std::string& path) = 0;
  // Full path with drive; 0, 3 when not found, or another DOS error code.
  virtual int changeDir(std::string_view path) = 0;
  virtual void selectDrive(char letter) = 0;
  virtual char currentDrive() = 0;  // 'A'..'Z'

  // Host path that a DOS name stands for (for messages and tests).
  virtual std::string hostPath(std::string_view name) = 0;
};

}  // namespace zl
