#pragma once
// The introducers of the remote screen commands and the code that ends an
// escape sequence's music, named once.

namespace zl {

// Ends the music string of an escape sequence (SO), in the PC emulation
// and in ANSI music alike.
inline constexpr char kMusicEnd = 14;

// A remote screen command: this byte, argument lines each ended by CR, and
// the end line (kCommandEnd and CR).
enum class RemoteCode : unsigned char {
  Beep = 128,
  ClearScreen = 129,
  Colours = 130,
  Cursor = 131,
  Music = 132,
  Tone = 133,
  Width = 134,
  ScreenMode = 135,
  SetPoint = 136,
  ResetPoint = 137,
  Paint = 138,
  DrawMacro = 139,
  Line = 140,
  Circle = 141,
};

inline constexpr unsigned char kCommandEnd = 159;

inline constexpr bool isRemoteCode(char c) {
  auto u = static_cast<unsigned char>(c);
  return u >= static_cast<unsigned char>(RemoteCode::Beep) &&
         u <= static_cast<unsigned char>(RemoteCode::Circle);
}

}  // namespace zl
