#pragma once
// A FileSystem decorator that forwards to a real one and fails on request:
// opens, deletes, renames or listings of chosen names, writes after a number
// of bytes (a disk that fills up), and the drive and directory calls.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/platform_error.h"

namespace zl {

enum class FsOp { Open, Remove, Rename, List };

class FaultFileSystem final : public FileSystem {
 public:
  explicit FaultFileSystem(FileSystem& inner) : inner_(inner) {}

  // The next (failNext) or every (failEvery) operation `op` on a name whose
  // last part matches `pattern` (DOS wildcards; "" = any name) throws
  // `code`. A rename is matched by its source name; a replace is an open of
  // the file it replaces, for writing.
  void failNext(FsOp op, std::string_view pattern, ErrorCode code);
  void failEvery(FsOp op, std::string_view pattern, ErrorCode code);
  // Each file opened from now on under a name matching `pattern` takes
  // `bytes` bytes: the write that passes them writes up to there and throws
  // `code`, as does every write after it.
  void failWritesAfter(std::string_view pattern, std::uint64_t bytes, ErrorCode code);
  // getCurrentDir / changeDir give `result` without asking the real one.
  void setCurrentDirResult(std::optional<int> result) { currentDirResult_ = result; }
  void setChangeDirResult(std::optional<int> result) { changeDirResult_ = result; }
  void clear();

  std::unique_ptr<File> open(std::string_view name, OpenMode mode) override;
  void remove(std::string_view name) override;
  void rename(std::string_view from, std::string_view to) override;
  void replace(std::string_view from, std::string_view to) override;
  bool exists(std::string_view name) override { return inner_.exists(name); }
  std::vector<std::string> list(std::string_view pattern) override;
  std::optional<DiskFree> freeSpace(char drive) override { return inner_.freeSpace(drive); }
  int getCurrentDir(char drive, std::string& path) override;
  int changeDir(std::string_view path) override;
  void selectDrive(char letter) override { inner_.selectDrive(letter); }
  char currentDrive() override { return inner_.currentDrive(); }
  std::string hostPath(std::string_view name) override { return inner_.hostPath(name); }

 private:
  struct Rule {
    FsOp op;
    std::string pattern;
    ErrorCode code;
    bool once;
  };
  struct WriteLimit {
    std::string pattern;
    std::uint64_t bytes;
    ErrorCode code;
  };
  void check(FsOp op, std::string_view name);

  FileSystem& inner_;
  std::vector<Rule> rules_;
  std::vector<WriteLimit> writeLimits_;
  std::optional<int> currentDirResult_, changeDirResult_;
};

}  // namespace zl
