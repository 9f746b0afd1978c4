#pragma once
// DOS file name matching: letters compare without regard to case, "?" stands
// for one character and "*" for any run of them. The name part and the
// extension (after the last ".") match separately, so "*.*" matches every
// name and "*" only names without an extension.

#include <string_view>

namespace zl {

// Upper case for the ASCII letters a-z; every other byte as it is.
inline char asciiUpper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

bool sameLetters(std::string_view a, std::string_view b);

// Orders names by their upper-case form, then by the names themselves.
bool dosNameLess(std::string_view a, std::string_view b);

bool dosMatch(std::string_view pattern, std::string_view name);

}  // namespace zl
