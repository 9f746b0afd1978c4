#include "session/remote/pen.h"

#include <algorithm>
#include <array>

#include "console/cell.h"
#include "console/pc_colours.h"

namespace zl {

namespace {

// The RGB of an xterm colour from its 6 x 6 x 6 cube or grey ramp.
Rgb xtermRgb(int index) {
  if (index >= 232) {
    auto level = static_cast<std::uint8_t>(8 + 10 * (index - 232));
    return {level, level, level};
  }
  constexpr std::array<std::uint8_t, 6> kSteps = {0, 95, 135, 175, 215, 255};
  int i = index - 16;
  return {kSteps[i / 36], kSteps[i / 6 % 6], kSteps[i % 6]};
}

// An ECMA-48 colour number 0-7 (8-15 bright) as a PC colour.
int pcColourOfAnsi(int n) {
  return ansiColourNumber(n & 7) | (n & 8);
}

// The colour of 38 or 48 that starts at `i`: "5;n" or "2;r;g;b" after it,
// either as further numbers or as its sub-numbers ("38:2::r:g:b"). Returns
// the PC colour (-1 when the form is not known) and moves `i` past it.
int extendedColour(const ControlSequence& seq, int& i, int colours) {
  int first = i + 1;
  bool sub = first < seq.count && seq.sub[first];
  int end = first;
  if (sub) {
    while (end < seq.count && seq.sub[end]) ++end;
  } else {
    int kind = seq.param(first, -1);
    end = std::min(seq.count, first + (kind == 5 ? 2 : kind == 2 ? 4 : 1));
  }
  i = end - 1;
  int n = end - first;
  int kind = seq.param(first, -1);
  int colour = -1;
  if (kind == 5 && n >= 2) {
    colour = pcColourOf256(std::min(seq.param(first + 1, 0), 255));
  } else if (kind == 2 && n >= 4) {
    // The sub-number form may hold a colour space first: the last three count.
    colour = nearestPcColour(seq.param(end - 3, 0), seq.param(end - 2, 0), seq.param(end - 1, 0),
                             colours);
  }
  return colours == 8 && colour >= 0 ? colour & 7 : colour;
}

}  // namespace

int nearestPcColour(int r, int g, int b, int colours) {
  Rgb want{static_cast<std::uint8_t>(std::min(r, 255)), static_cast<std::uint8_t>(std::min(g, 255)),
           static_cast<std::uint8_t>(std::min(b, 255))};
  int best = 0;
  for (int c = 1; c < colours; ++c)
    if (colourDistance(kPcColours[c], want) < colourDistance(kPcColours[best], want)) best = c;
  return best;
}

int pcColourOf256(int index) {
  if (index < 16) return pcColourOfAnsi(index);
  Rgb rgb = xtermRgb(index);
  return nearestPcColour(rgb.r, rgb.g, rgb.b, 16);
}

std::uint8_t Pen::drawAttr() const {
  int f = bold ? (fg | 8) : fg;
  int b = bg;
  if (reverse) {
    int swapped = b;
    b = f & 7;
    f = swapped;
  }
  if (conceal) f = b;
  return makeAttr(f | (blink ? 16 : 0), b);
}

std::uint8_t Pen::eraseAttr() const {
  return makeAttr(7, bg);
}

void applySgr(Pen& pen, const ControlSequence& seq) {
  if (seq.count == 0) {
    pen = Pen{};
    return;
  }
  for (int i = 0; i < seq.count; ++i) {
    if (seq.sub[i]) continue;  // sub-numbers of a code this does not know
    int v = seq.param(i, 0);
    if (v >= 30 && v <= 37) {
      pen.fg = pcColourOfAnsi(v - 30);
    } else if (v >= 40 && v <= 47) {
      pen.bg = pcColourOfAnsi(v - 40);
    } else if (v >= 90 && v <= 97) {
      pen.fg = pcColourOfAnsi(v - 90 + 8);
    } else if (v >= 100 && v <= 107) {
      pen.bg = pcColourOfAnsi(v - 100);  // no bright backgrounds: blink has the bit
    } else if (v == 38 || v == 48) {
      int colour = extendedColour(seq, i, v == 38 ? 16 : 8);
      if (colour >= 0) (v == 38 ? pen.fg : pen.bg) = colour;
    } else {
      switch (v) {
        case 0:
          pen = Pen{};
          break;
        case 1:
          pen.bold = true;
          break;
        case 2:  // faint: the normal colour is the fainter one here
        case 22:
          pen.bold = false;
          break;
        case 5:
        case 6:
          pen.blink = true;
          break;
        case 25:
          pen.blink = false;
          break;
        case 7:
          pen.reverse = true;
          break;
        case 27:
          pen.reverse = false;
          break;
        case 8:
          pen.conceal = true;
          break;
        case 28:
          pen.conceal = false;
          break;
        case 39:
          pen.fg = 7;
          break;
        case 49:
          pen.bg = 0;
          break;
        default:  // underline, italic and others the PC screen cannot show
          break;
      }
    }
  }
}

}  // namespace zl
