/*
 * Reads strip texts and prepares them for storing. stripEntries turns the codes into characters
 * for a dial; an editor's answer goes through filledStripText and then stripGroupCount, which
 * needs the filling to find the closing "//".
 */
#include "dialing/strip_text.h"

#include <algorithm>

#include "session/core/settings.h"

namespace zl {

namespace {

constexpr std::size_t kGroupWidth = 8;

// The code in the three characters at `at` (1-based); missing characters
// read as none. Nothing for a negative code.
std::optional<int> codeAt(std::string_view text, std::size_t at) {
  int code = at <= text.size() ? textInt(text.substr(at - 1, 3)) : 0;
  if (code < 0) return std::nullopt;
  return code > 255 ? 0 : code;
}

}  // namespace

std::optional<StripEntries> stripEntries(int count, std::string_view text) {
  StripEntries out;
  out.count = std::clamp(count, 0, kMaxStripGroups);
  for (int i = 0; i < out.count; ++i) {
    std::size_t group = static_cast<std::size_t>(i) * kGroupWidth;
    // In the second group, i = 1, the codes start at characters 9 and 13.
    std::optional<int> strip = codeAt(text, group + 1);
    std::optional<int> replace = codeAt(text, group + 5);
    if (!strip || !replace) return std::nullopt;
    out.stripChars[i] = std::string(1, static_cast<char>(*strip));
    // A replacement of 0 leaves the string empty, which means delete; a strip code of 0 still
    // gives a string of one NUL.
    if (*replace != 0) out.replaceChars[i] = std::string(1, static_cast<char>(*replace));
  }
  return out;
}

std::string noStripText() {
  return std::string(kStripTextWidth, '/');
}

std::string filledStripText(std::string_view answer) {
  std::string text(answer.substr(0, kStripTextWidth));
  text.resize(kStripTextWidth, '/');
  return text;
}

std::optional<int> stripGroupCount(std::string_view text) {
  std::size_t found = text.find("//");
  if (found == std::string_view::npos) return std::nullopt;
  // "065/066/" when filled has its first "//" at index 7, so p is 8 and there is 1 group; "65/66/"
  // gives 6 and is refused.
  std::size_t p = found + 1;
  if (p == 1) return 0;
  if (p % kGroupWidth != 0) return std::nullopt;
  return static_cast<int>(p / kGroupWidth);
}

}  // namespace zl
