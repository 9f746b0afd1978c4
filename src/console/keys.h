#pragma once
// Keys as the program sees them: one character, or NUL followed by the PC
// keyboard scan code for an extended key.

#include <cstdint>
#include <string>

namespace zl {

using Key = std::string;  // empty: no key

inline Key extendedKey(std::uint8_t scan) {
  return Key{'\0', static_cast<char>(scan)};
}
inline bool isExtended(const Key& k) {
  return k.size() == 2 && k[0] == '\0';
}
inline int scanOf(const Key& k) {
  return isExtended(k) ? static_cast<std::uint8_t>(k[1]) : -1;
}

// Scan codes of the extended keys the program acts on.
namespace scan {
inline constexpr std::uint8_t kCtrl2 = 3;  // NUL typed as Ctrl-2 / Ctrl-@
inline constexpr std::uint8_t kShiftTab = 15;
inline constexpr std::uint8_t kAltQ = 16, kAltW = 17, kAltE = 18, kAltR = 19, kAltT = 20,
                              kAltY = 21, kAltU = 22, kAltI = 23, kAltO = 24, kAltP = 25;
inline constexpr std::uint8_t kAltA = 30, kAltS = 31, kAltD = 32, kAltF = 33, kAltG = 34,
                              kAltH = 35, kAltJ = 36, kAltK = 37, kAltL = 38;
inline constexpr std::uint8_t kAltZ = 44, kAltX = 45, kAltC = 46, kAltV = 47, kAltB = 48,
                              kAltN = 49, kAltM = 50;
inline constexpr std::uint8_t kF1 = 59;  // F1..F10 = 59..68
inline constexpr std::uint8_t kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77, kEnd = 79,
                              kDown = 80, kPgDn = 81, kIns = 82, kDel = 83;
inline constexpr std::uint8_t kShiftF1 = 84;  // ..93
inline constexpr std::uint8_t kCtrlF1 = 94;   // ..103
inline constexpr std::uint8_t kAltF1 = 104;   // ..113
inline constexpr std::uint8_t kCtrlPrtSc = 114, kCtrlLeft = 115, kCtrlRight = 116, kCtrlEnd = 117,
                              kCtrlPgDn = 118, kCtrlHome = 119;
inline constexpr std::uint8_t kAlt1 = 120;  // Alt-1..Alt-9, Alt-0 = 120..129
inline constexpr std::uint8_t kCtrlPgUp = 132;
// Keys the PC keyboard gives no code of their own (it sends PgUp and PgDn
// for them): the PgUp and PgDn codes with bit 7 set, as no BIOS key has.
inline constexpr std::uint8_t kShiftPgUp = 0x80 | kPgUp, kShiftPgDn = 0x80 | kPgDn;
}  // namespace scan

}  // namespace zl
