#pragma once
// The drive map file: one mapping a line, "D: /home/ann/downloads" (letter,
// colon, blanks, host directory). "#" starts a comment line; a line of any
// other form is ignored.

#include <string>
#include <string_view>
#include <vector>

namespace zl {

struct DriveMapping {
  char letter = 0;  // 'A'..'Z'
  std::string hostDir;
  bool operator==(const DriveMapping&) const = default;
};

std::vector<DriveMapping> parseDriveMap(std::string_view text);

}  // namespace zl
