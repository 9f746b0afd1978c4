/*
 * Turns the inside of a quoted text into the bytes it stands for. unquote() copies plain
 * characters and leaves each backslash sequence to escaped(), which moves the shared index past
 * what it used.
 */
#include "modemsim/quoted_text.h"

#include <cctype>

namespace zl::modemsim {

namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

char escaped(std::string_view s, std::size_t& i) {
  char e = s[i++];
  switch (e) {
    case 'r':
      return '\r';
    case 'n':
      return '\n';
    case 't':
      return '\t';
    case 'e':
      return '\x1b';
    case '0':
      return '\0';
    case 'x': {
      // A digit beyond the end counts as -1, so a cut sequence fails like a wrong one; 1b gives 1
      // * 16 + 11 = 27.
      int hi = i < s.size() ? hexDigit(s[i]) : -1;
      int lo = i + 1 < s.size() ? hexDigit(s[i + 1]) : -1;
      if (hi < 0 || lo < 0) throw QuotedTextError("\\x needs two hex digits");
      i += 2;
      return static_cast<char>(hi * 16 + lo);
    }
    case '\\':
    case '"':
      return e;
    default:
      throw QuotedTextError(std::string("unknown escape \\") + e);
  }
}

}  // namespace

std::string unquote(std::string_view s, std::size_t& i) {
  std::string out;
  while (i < s.size() && s[i] != '"') {
    char c = s[i++];
    if (c != '\\') {
      out += c;
    } else if (i < s.size()) {
      out += escaped(s, i);
    }
  }
  // A lone backslash at the very end also arrives here.
  if (i == s.size()) throw QuotedTextError("a quoted text is not closed");
  ++i;
  return out;
}

}  // namespace zl::modemsim
