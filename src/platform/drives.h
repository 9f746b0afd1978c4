#pragma once
// The drive letters: which host directory each letter stands for, each
// drive's current directory (as in DOS, every drive keeps its own) and the
// current drive. Resolves DOS names to host paths.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/drive_map.h"

namespace zl {

struct ResolvedName {
  char drive = 'C';
  std::vector<std::string> parts;  // host names from the drive's root
  std::string hostPath;
};

class Drives {
 public:
  // C: is the host root unless `mappings` say otherwise; a mapping whose
  // directory does not exist is dropped. The current drive is the mapped
  // drive whose directory holds `startDir` most closely, else C: as the host
  // root (whatever its mapping), with `startDir` as its current directory.
  Drives(const std::string& startDir, const std::vector<DriveMapping>& mappings);

  // 'A'..'Z' or 'a'..'z' of a drive that is there.
  bool present(char letter) const;
  char current() const { return current_; }
  // Ignored for a drive that is not there (as DOS does).
  void select(char letter);
  // The current directory of a present drive.
  const std::vector<std::string>& currentDir(char letter) const;
  void setCurrentDir(char letter, std::vector<std::string> parts);
  // The host path of a directory given by its names from the drive's root.
  std::string hostPath(char letter, const std::vector<std::string>& parts) const;

  // Resolves names on `drive` (0 = the current drive): relative names start
  // from the drive's current directory, and each name is matched against the
  // existing entries without regard to case (an exact match first). A name
  // that matches nothing is kept as written. Throws 71 for a drive not there.
  ResolvedName resolve(char drive, bool absolute, const std::vector<std::string>& parts) const;
  // The same for a file name; throws 64 for a name that is bad, names no
  // file ("", "C:", "DIR\", "..") or holds a wildcard.
  ResolvedName resolveFile(std::string_view name) const;

 private:
  struct Drive {
    std::optional<std::string> root;  // canonical host directory
    std::vector<std::string> dir;
  };
  static std::size_t index(char letter);
  const Drive& drive(char letter) const;

  std::array<Drive, 26> drives_;
  char current_ = 'C';
};

}  // namespace zl
