/*
 * Turns the text of the drive map into mappings, keeping the order of the lines and any repeated
 * letters, so the user of the list decides which one counts.
 */
#include "platform/drive_map.h"

namespace zl {
namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (isBlank(s.front()) || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (isBlank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

bool parseLine(std::string_view line, DriveMapping& out) {
  line = trim(line);
  // The shortest valid line is "D: x", four characters. The line is already trimmed, so it ends in
  // a non-blank and hostDir is never empty.
  if (line.size() < 4 || line[1] != ':' || !isBlank(line[2])) return false;
  char letter = static_cast<char>(line[0] & ~0x20);
  if (letter < 'A' || letter > 'Z') return false;
  out.letter = letter;
  // Only the ends are trimmed; blanks inside the directory name stay.
  out.hostDir = std::string(trim(line.substr(3)));
  return true;
}

}  // namespace

std::vector<DriveMapping> parseDriveMap(std::string_view text) {
  std::vector<DriveMapping> result;
  while (!text.empty()) {
    auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    DriveMapping mapping;
    if (!trim(line).starts_with('#') && parseLine(line, mapping)) result.push_back(mapping);
  }
  return result;
}

}  // namespace zl
