/*
 * Works on the text of DOS names alone and never looks at the disk. parseDosName keeps "." and
 * ".." as ordinary parts; applyParts gives them their meaning once the starting directory is
 * known.
 */
#include "platform/dos_path.h"

#include "platform/platform_error.h"

namespace zl {
namespace {

bool isSeparator(char c) {
  return c == '\\' || c == '/';
}

bool isLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

// "c:\WORK\\A.TXT" gives drive 'C', absolute, and the parts WORK and A.TXT.
DosName parseDosName(std::string_view name) {
  if (name.empty() || name.find('\0') != std::string_view::npos)
    throw PlatformError(ErrorCode::BadFileName, "bad name");
  DosName result;
  if (name.size() >= 2 && name[1] == ':') {
    if (!isLetter(name[0]))
      throw PlatformError(ErrorCode::BadFileName, "bad drive in " + std::string(name));
    // Clearing bit 0x20 makes a letter upper case ('c' 0x63 becomes 'C' 0x43); it is right only
    // for letters, hence the check before it.
    result.drive = static_cast<char>(name[0] & ~0x20);
    name.remove_prefix(2);
  }
  result.absolute = !name.empty() && isSeparator(name.front());
  result.endsInSeparator = !name.empty() && isSeparator(name.back());
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = start;
    while (end < name.size() && !isSeparator(name[end])) ++end;
    // Doubled, leading and trailing separators leave an empty stretch, which is skipped.
    if (end > start) result.parts.emplace_back(name.substr(start, end - start));
    start = end + 1;
  }
  return result;
}

std::string_view dosBaseName(std::string_view name) {
  auto cut = name.find_last_of("\\/");
  // "C:A.TXT" has no separator, so the cut falls at the colon.
  if (cut == std::string_view::npos && name.size() >= 2 && name[1] == ':') cut = 1;
  return cut == std::string_view::npos ? name : name.substr(cut + 1);
}

std::vector<std::string> applyParts(std::vector<std::string> dir,
                                    const std::vector<std::string>& parts) {
  for (const auto& part : parts) {
    if (part == ".") continue;
    if (part == "..") {
      if (!dir.empty()) dir.pop_back();
    } else {
      dir.push_back(part);
    }
  }
  return dir;
}

}  // namespace zl
