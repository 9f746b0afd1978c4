#pragma once
// The sixteen colours of the PC's colour adapter and their terminal forms.

#include <array>
#include <cstdint>

namespace zl {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

// Colours 0-15: black, blue, green, cyan, red, magenta, brown, white (light
// grey), then their bright forms (brown becomes yellow).
inline constexpr std::array<Rgb, 16> kPcColours = {{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0xAA},
    {0x00, 0xAA, 0x00},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00},
    {0xAA, 0x00, 0xAA},
    {0xAA, 0x55, 0x00},
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0x55, 0x55, 0xFF},
    {0x55, 0xFF, 0x55},
    {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55},
    {0xFF, 0x55, 0xFF},
    {0xFF, 0xFF, 0x55},
    {0xFF, 0xFF, 0xFF},
}};

inline Rgb pcColourRgb(int colour) {
  return kPcColours[colour & 15];
}

// ECMA-48 colour number (0-7) of a PC colour: the PC puts blue in bit 0 and
// red in bit 2, SGR the other way round.
inline int ansiColourNumber(int colour) {
  constexpr std::array<int, 8> kAnsi = {0, 4, 2, 6, 1, 5, 3, 7};
  return kAnsi[colour & 7];
}

// Squared distance of two colours, for choosing the nearest.
inline int colourDistance(Rgb a, Rgb b) {
  int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
  return dr * dr + dg * dg + db * db;
}

}  // namespace zl
