#pragma once
// Keys as the program sees them: one character, an extended key with its
// PC keyboard scan code, or a typed character that CP437 lacks (which only a
// UTF-8 line can carry).

#include <cstdint>
#include <string>

namespace zl {

class Key {
 public:
  // No key.
  constexpr Key() = default;
  // One character (CP437). Not explicit, so that a key reads as
  // `key == '\r'`.
  constexpr Key(char c) : kind_(Kind::Character), code_(static_cast<std::uint8_t>(c)) {}
  static constexpr Key extended(std::uint8_t scan) { return Key(Kind::Extended, scan); }
  static constexpr Key unicode(char32_t c) { return Key(Kind::Unicode, c); }

  constexpr bool empty() const { return kind_ == Kind::None; }
  constexpr bool isCharacter() const { return kind_ == Kind::Character; }
  constexpr bool isExtended() const { return kind_ == Kind::Extended; }
  constexpr bool isUnicode() const { return kind_ == Kind::Unicode; }
  // The character of a Unicode key; 0 for any other.
  constexpr char32_t codePoint() const { return isUnicode() ? code_ : 0; }
  // The character; NUL for an extended key, as the PC keyboard service gives
  // it, and for no key.
  constexpr char character() const { return isCharacter() ? static_cast<char>(code_) : '\0'; }
  // The scan code of an extended key; -1 for any other.
  constexpr int scan() const { return isExtended() ? static_cast<int>(code_) : -1; }
  // The character as a text of one byte; empty for an extended key or none.
  std::string text() const { return isCharacter() ? std::string(1, character()) : std::string(); }

  constexpr bool operator==(const Key&) const = default;

 private:
  enum class Kind : std::uint8_t { None, Character, Extended, Unicode };
  constexpr Key(Kind kind, char32_t code) : kind_(kind), code_(code) {}

  Kind kind_ = Kind::None;
  char32_t code_ = 0;
};

constexpr Key extendedKey(std::uint8_t scan) {
  return Key::extended(scan);
}
constexpr bool isExtended(const Key& k) {
  return k.isExtended();
}
constexpr int scanOf(const Key& k) {
  return k.scan();
}
// Letters a-z become A-Z; every other key stays as it is.
constexpr Key toUpper(Key k) {
  char c = k.character();
  return c >= 'a' && c <= 'z' ? Key(static_cast<char>(c - 'a' + 'A')) : k;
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
