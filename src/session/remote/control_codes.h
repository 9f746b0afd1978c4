#pragma once
// The control codes that the receive path acts on, and the introducers of the
// remote screen commands, named once.

namespace zl {

enum ControlCode : char {
  kNul = 0,
  kEnq = 5,
  kBackspace = 8,
  kLineFeed = 10,
  kCarriageReturn = 13,
  kMusicEnd = 14,  // ends the music string of an escape sequence
  kXon = 17,
  kXoff = 19,
  kEscape = 27,
  kDelete = 127,
};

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
