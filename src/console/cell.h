#pragma once
// One character cell of the screen and the PC text attribute it is drawn in.

#include <cstdint>

namespace zl {

// A character cell. `ch` is the CP437 code the PC screen holds; `unicode` is
// 0 unless the character has no CP437 code (a host speaking UTF-8 sent it):
// then `ch` is '?' for those who read CP437 (the screen dump), and the
// terminal shows `unicode` itself. A character two columns wide fills its
// cell and the next, which holds kRightHalf.
struct Cell {
  std::uint8_t ch = ' ';
  // PC text attribute: bits 0-3 foreground, 4-6 background, 7 blink.
  std::uint8_t attr = 0x07;
  char32_t unicode = 0;
  bool operator==(const Cell&) const = default;
};

// The right half of a character two columns wide.
inline constexpr char32_t kRightHalf = 0xFFFFFFFF;

inline bool isRightHalf(const Cell& c) {
  return c.unicode == kRightHalf;
}

inline std::uint8_t makeAttr(int fg, int bg) {
  return static_cast<std::uint8_t>(((fg & 16) ? 0x80 : 0) | ((bg & 7) << 4) | (fg & 15));
}
inline int attrForeground(std::uint8_t attr) {
  return attr & 15;
}
inline int attrBackground(std::uint8_t attr) {
  return (attr >> 4) & 7;
}
inline bool attrBlink(std::uint8_t attr) {
  return attr & 0x80;
}

}  // namespace zl
