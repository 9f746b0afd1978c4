#include "session/remote/escape_sequence.h"

#include <array>
#include <string>

#include "console/number_text.h"
#include "session/core/settings.h"

namespace zl {

namespace {

using namespace remote;

// The characters that end a sequence ("m" stands twice in the list), as a
// table: every byte of a sequence is looked up.
constexpr std::string_view kFinals = "CDAB\x0eHfmJ]|[KjlmYI";
constexpr std::array<bool, 256> kIsFinal = [] {
  std::array<bool, 256> table{};
  for (char c : kFinals) table[static_cast<unsigned char>(c)] = true;
  return table;
}();

constexpr std::string_view kIdentification = "#IB1,CC,CW,SS6O\r";

// ANSI colour digit to screen colour: its position in "4261537", 0 when
// it is not there.
int colourMap(int digit) {
  constexpr std::string_view map = "4261537";
  std::size_t p = map.find(static_cast<char>('0' + digit));
  return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

bool cursorStep(char last, std::vector<Action>& out) {
  switch (last) {
    case 'C':
      out.push_back(MoveBy{0, 1});
      return true;
    case 'D':
      out.push_back(MoveBy{0, -1});
      return true;
    case 'A':
      out.push_back(MoveBy{-1, 0});
      return true;
    case 'B':
      out.push_back(MoveBy{1, 0});
      return true;
    default:
      return false;
  }
}

// ESC and one character.
EscapeEnd shortForm(char last, std::vector<Action>& out) {
  if (cursorStep(last, out)) return EscapeEnd::Done;
  switch (last) {
    case '[':
      return EscapeEnd::Continue;
    case 'Y':
      return EscapeEnd::CursorOperands;
    case 'H':
      out.push_back(CursorTo{1, 1});
      break;
    case 'K':
      out.push_back(ClearToEndOfLine{});
      break;
    case 'I':
      out.push_back(Reply{std::string(kIdentification)});
      break;
    case 'j':
      out.push_back(ClearScreen{});
      out.push_back(StatusLineLost{});
      break;
    case 'l':
      out.push_back(SetWidth{80});
      out.push_back(StatusLineLost{});
      break;
    case 'm':
      out.push_back(SetWidth{40});
      out.push_back(StatusLineLost{});
      break;
    case 'J':
      out.push_back(ClearToEndOfScreen{});
      out.push_back(StatusLineLost{});
      break;
    default:
      break;
  }
  return EscapeEnd::Done;
}

// The leading number of `text` (as textInt() reads it), with a short way
// for the usual plain digits.
int leadingNumber(std::string_view text) {
  int value = 0;
  std::size_t i = 0;
  for (; i < text.size() && i < 9 && text[i] >= '0' && text[i] <= '9'; ++i)
    value = value * 10 + (text[i] - '0');
  if (i == 0 || i == text.size() ||
      std::string_view("0123456789.EeDd").find(text[i]) != std::string_view::npos)
    return textInt(text);
  return value;
}

// The numbers of an ESC "[" sequence, separated by ";", up to its final
// character; a piece that does not begin with a number counts as 0.
void parseNumbers(EscapeMemory& m, std::string_view seq) {
  char last = seq.back();
  std::string_view rest = seq.substr(2);
  int n = 1;
  for (;;) {
    std::size_t p = rest.find(';');
    if (p == std::string_view::npos) p = rest.find(last);
    if (static_cast<int>(m.params.size()) < n) m.params.resize(n, 0);
    m.params[n - 1] = leadingNumber(rest);
    if (p == std::string_view::npos || rest.substr(p) == std::string_view(&last, 1)) break;
    ++n;
    rest = rest.substr(p + 1);
  }
  m.paramCount = n;
}

int param(const EscapeMemory& m, int i) {
  return i <= m.paramCount ? m.params[i - 1] : 0;
}

void attribute(int v, std::vector<Action>& out) {
  if (v == 0) {
    out.push_back(ResetAttributes{});
  } else if (v == 1) {
    out.push_back(SetBold{});
  } else if (v == 2) {
    out.push_back(ClearScreen{});
    out.push_back(StatusLineLost{});
    out.push_back(CursorTo{1, 1});
  } else if (v == 5) {
    out.push_back(SetBlink{});
  } else if (v >= 10 && v <= 39) {
    // 30 is black: its digit 0 is not in the colour map.
    out.push_back(SetForeground{colourMap(v % 10)});
  } else if (v >= 40 && v <= 49) {
    out.push_back(SetBackground{colourMap(v % 10)});
  }
}

// With 1 to 4 numbers: mode, colour switch, active page and visual page,
// those not given as before; exactly 5 do nothing; of 6 or more the last four.
void screenMode(EscapeMemory& m, std::vector<Action>& out) {
  int count = m.paramCount;
  if (count == 5) return;
  int first = count >= 6 ? count - 3 : 1;
  int given = count >= 6 ? 4 : count;
  for (int i = 0; i < given; ++i) m.screenModeArgs[i] = param(m, first + i);
  const int* a = m.screenModeArgs;
  out.push_back(SetScreenMode{a[0], a[1], a[2], a[3]});
}

// ESC "[", numbers, and the final character.
EscapeEnd longForm(EscapeMemory& m, std::string_view seq, std::vector<Action>& out) {
  char last = seq.back();
  if (cursorStep(last, out)) return EscapeEnd::Done;  // the numbers are ignored
  switch (last) {
    case kMusicEnd:
      out.push_back(PlayMusic{std::string(seq.substr(2, seq.size() - 3))});
      m.musicMode = false;
      break;
    case 'H':
    case 'f': {
      parseNumbers(m, seq);
      int row = param(m, 1), col = param(m, 2);
      out.push_back(CursorTo{row == 0 ? 1 : row, col == 0 ? 1 : col});
      break;
    }
    case 'm':
    case 'J':
      parseNumbers(m, seq);
      for (int i = 1; i <= m.paramCount; ++i) attribute(m.params[i - 1], out);
      out.push_back(ShowAttributes{});
      break;
    case ']':
      parseNumbers(m, seq);
      screenMode(m, out);
      break;
    case '|':
      out.push_back(TypedLine{});
      break;
    case '[':
      return EscapeEnd::Continue;
    default:  // K j l Y I after ESC "[": nothing
      break;
  }
  return EscapeEnd::Done;
}

}  // namespace

bool isEscapeFinal(char c) {
  return kIsFinal[static_cast<unsigned char>(c)];
}

EscapeEnd interpretEscape(EscapeMemory& m, std::string_view seq, std::vector<Action>& out) {
  // "^" and two more characters stand for ESC "[" (the text form ^[[).
  std::string fromCaret;
  if (seq.front() == '^') {
    fromCaret = "\x1b[" + std::string(seq.size() > 3 ? seq.substr(3) : std::string_view());
    seq = fromCaret;
  }
  char last = seq.back();
  if (m.musicMode && last != kMusicEnd) return EscapeEnd::Continue;
  if (last == 'B' && seq[seq.size() - 2] == 'M') {
    m.musicMode = true;
    return EscapeEnd::Continue;
  }
  if (seq.size() == 2) return shortForm(last, out);
  return longForm(m, seq, out);
}

void cursorOperands(char rowCode, char colCode, std::vector<Action>& out) {
  int row = static_cast<unsigned char>(rowCode) - 31;
  int col = static_cast<unsigned char>(colCode) - 31;
  out.push_back(CaptureText{numberText(row) + numberText(col)});
  out.push_back(CursorToClamped{row, col});
}

}  // namespace zl
