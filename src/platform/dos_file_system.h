#pragma once
// The FileSystem over the host's files, with DOS names and drive letters.

#include <string>

#include "platform/drives.h"
#include "platform/file_system.h"

namespace zl {

class DosFileSystem final : public FileSystem {
 public:
  // `startDir` is the directory the program started in; `mapFile` the drive
  // map file (missing = no mappings).
  DosFileSystem(const std::string& startDir, const std::string& mapFile);

  std::unique_ptr<File> open(std::string_view name, OpenMode mode) override;
  void remove(std::string_view name) override;
  // A target that exists or lies on another drive throws 64.
  void rename(std::string_view from, std::string_view to) override;
  void replace(std::string_view from, std::string_view to) override;
  // False for a bad name or a drive that is not there.
  bool exists(std::string_view name) override;
  std::vector<std::string> list(std::string_view pattern) override;
  std::optional<DiskFree> freeSpace(char drive) override;
  int getCurrentDir(char drive, std::string& path) override;
  int changeDir(std::string_view path) override;
  void selectDrive(char letter) override { drives_.select(letter); }
  char currentDrive() override { return drives_.current(); }
  std::string hostPath(std::string_view name) override;

 private:
  Drives drives_;
};

// A write past the process's file size limit must fail with EFBIG (disk
// full) instead of killing the process with SIGXFSZ; main calls this once.
void ignoreFileSizeSignal();

}  // namespace zl
