/*
 * Compares, orders and matches file names without regard to ASCII case. dosMatch() splits pattern
 * and name at the last dot and runs matchPart() on each half, so a "*" never reaches across that
 * dot.
 */
#include "platform/wildcard.h"

#include <algorithm>
#include <utility>

namespace zl {
namespace {

// Splits at the last "." into the name part and the extension.
std::pair<std::string_view, std::string_view> splitExtension(std::string_view s) {
  auto dot = s.rfind('.');
  // No dot gives an empty extension, which a "*" extension still matches.
  if (dot == std::string_view::npos) return {s, {}};
  return {s.substr(0, dot), s.substr(dot + 1)};
}

// Glob matching of one part; backtracks to the last "*" on a mismatch.
bool matchPart(std::string_view pattern, std::string_view text) {
  std::size_t p = 0, t = 0;
  std::size_t star = std::string_view::npos, resume = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = t;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' || asciiUpper(pattern[p]) == asciiUpper(text[t]))) {
      ++p;
      ++t;
    } else if (star != std::string_view::npos) {
      // Lets the last "*" take one more character and retries after it. With "*AB" on "AAB", B
      // fails against the second A, so matching restarts there and succeeds.
      p = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace

bool sameLetters(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return asciiUpper(x) == asciiUpper(y);
         });
}

bool dosNameLess(std::string_view a, std::string_view b) {
  auto upperLess = [](char x, char y) {
    // Compared as unsigned, so bytes above 127 sort after ASCII even where char is signed.
    return static_cast<unsigned char>(asciiUpper(x)) < static_cast<unsigned char>(asciiUpper(y));
  };
  if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), upperLess)) return true;
  if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), upperLess)) return false;
  // Names that differ only in case still get a fixed order: "A" comes before "a".
  return a < b;
}

bool dosMatch(std::string_view pattern, std::string_view name) {
  auto [patternBase, patternExt] = splitExtension(pattern);
  auto [nameBase, nameExt] = splitExtension(name);
  return matchPart(patternBase, nameBase) && matchPart(patternExt, nameExt);
}

}  // namespace zl
