#pragma once
// The strip/convert text of a dial entry (its StripConvertString): up to
// three groups of 8 characters "ddd/ddd/", the decimal code of a character
// to strip and the code of its replacement (000 = delete the character);
// after the last group "//", and "/" up to 26 characters. 26 "/" means no
// stripping.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zl {

inline constexpr std::size_t kStripTextWidth = 26;
inline constexpr int kMaxStripGroups = 3;

// The strip entries a dial puts in force.
struct StripEntries {
  int count = 0;
  std::array<std::string, kMaxStripGroups> stripChars{};    // one character each
  std::array<std::string, kMaxStripGroups> replaceChars{};  // empty: delete
  bool operator==(const StripEntries&) const = default;
};

// The first `count` groups of `text`. A code is the number its three
// characters read as; one above 255 counts as 0. Nothing when a code is
// negative: no character has it, and the dial reports the entry's stripping
// as invalid. A count below 0 gives no groups, one above 3 gives three (the
// text has room for no more).
std::optional<StripEntries> stripEntries(int count, std::string_view text);

// No stripping: 26 "/".
std::string noStripText();
// An answer of the strip editor as it is stored: filled with "/" to 26
// characters (a longer one is cut).
std::string filledStripText(std::string_view answer);
// The number of groups of a filled text, from the position of its first
// "//": 1 gives 0 groups, 8, 16 and 24 give 1, 2 and 3. Nothing for any
// other position, or none: the text does not end its groups where a group
// ends.
std::optional<int> stripGroupCount(std::string_view text);

}  // namespace zl
