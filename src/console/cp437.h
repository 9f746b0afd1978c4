#pragma once
// Code page 437: the program keeps all text as CP437 bytes; the terminal and
// the source code speak UTF-8.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zl {

// Unicode code point of the glyph shown for a CP437 code (1-31 and 127 as
// their graphic characters, 0 and 255 as blanks).
char32_t cp437Glyph(std::uint8_t code);

// The CP437 code whose glyph is `c`; nothing when CP437 has none. The blank
// is code 32, and the control glyphs (1-31, 127) count.
std::optional<std::uint8_t> cp437CodeOf(char32_t c);

// UTF-8 encoding of one Unicode code point.
std::string encodeUtf8(char32_t c);

// UTF-8 form of the glyph of one code.
std::string_view cp437Utf8(std::uint8_t code);

// CP437 text to UTF-8 (every byte as its glyph).
std::string cp437ToUtf8(std::string_view cp437);

// The character of UTF-8 text that starts at `i`, which moves past it.
char32_t nextUtf8(std::string_view utf8, std::size_t& i);

// UTF-8 text to CP437 bytes: ASCII passes unchanged, every other character
// becomes the code whose glyph it is ('?' when there is none). Program texts
// are written as UTF-8 literals and turned into CP437 with this.
std::string cp(std::string_view utf8);

}  // namespace zl
