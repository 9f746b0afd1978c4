#pragma once
// An 8x8 pixel font for all 256 codes of code page 437, used for text written
// on the graphics screen.

#include <array>
#include <cstdint>

namespace zl {

// Rows top to bottom; bit 7 of a row is its leftmost pixel.
using Glyph8x8 = std::array<std::uint8_t, 8>;

const Glyph8x8& glyph8x8(std::uint8_t code);

}  // namespace zl
