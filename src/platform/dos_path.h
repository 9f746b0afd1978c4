#pragma once
// DOS file names taken apart: an optional drive "X:", "\" or "/" as
// separators, and the names between them.

#include <string>
#include <string_view>
#include <vector>

namespace zl {

struct DosName {
  char drive = 0;         // 'A'..'Z', or 0 for the current drive
  bool absolute = false;  // starts at the drive's root
  bool endsInSeparator = false;
  std::vector<std::string> parts;  // non-empty names between separators, as written
};

// Throws PlatformError 64 for an empty name, a NUL in it, or a ":" after a
// first character that is not a letter.
DosName parseDosName(std::string_view name);

// The last name of a DOS name: "C:\WORK\A.TXT" gives "A.TXT".
std::string_view dosBaseName(std::string_view name);

// Applies `parts` to a directory given as its names from the drive's root:
// "." stays, ".." goes up one (at the root it stays there), others go down.
std::vector<std::string> applyParts(std::vector<std::string> dir,
                                    const std::vector<std::string>& parts);

}  // namespace zl
