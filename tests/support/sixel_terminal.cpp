/*
 * Turns terminal output into painted pixels. feed() picks out the escape sequences, keeps the
 * cursor and passes the body of each complete device control string to drawSixel(), which paints
 * from that cursor. Between calls only the cursor, the pixels and the count of outside pixels are
 * kept, so a sequence has to arrive whole within one feed().
 */
#include "support/sixel_terminal.h"

#include <algorithm>
#include <array>
#include <string>

#include "console/pc_colours.h"

namespace zl {

namespace {

// The number at `i` (0 when there is none); `i` moves past it.
int number(std::string_view s, std::size_t& i) {
  int n = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') n = n * 10 + (s[i++] - '0');
  return n;
}

int nearestPcColour(int rPercent, int gPercent, int bPercent) {
  // Scales 0-100 to 0-255 with rounding: 50 gives (12750 + 50) / 100 = 128.
  auto level = [](int percent) { return static_cast<std::uint8_t>((percent * 255 + 50) / 100); };
  Rgb rgb{level(rPercent), level(gPercent), level(bPercent)};
  int best = 0;
  // The strict comparison keeps the lower colour number on a tie.
  for (int c = 1; c < 16; ++c)
    if (colourDistance(rgb, pcColourRgb(c)) < colourDistance(rgb, pcColourRgb(best))) best = c;
  return best;
}

}  // namespace

SixelTerminal::SixelTerminal(int cols, int rows, int cellWidth, int cellHeight)
    : cellWidth_(cellWidth),
      cellHeight_(cellHeight),
      width_(cols * cellWidth),
      height_(rows * cellHeight),
      pixels_(static_cast<std::size_t>(width_) * height_, -1) {}

void SixelTerminal::feed(std::string_view s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\x1b' || i + 1 >= s.size()) continue;
    if (s[i + 1] == 'P') {
      std::size_t end = s.find("\x1b\\", i);
      if (end == std::string_view::npos) return;
      drawSixel(s.substr(i + 2, end - i - 2));
      // Stops on the terminator's backslash, so that the loop's ++i goes on right after it.
      i = end + 1;
    } else if (s[i + 1] == '[') {
      std::size_t j = i + 2;
      bool privateMarker = j < s.size() && s[j] == '?';
      if (privateMarker) ++j;
      int first = number(s, j), second = 0;
      if (j < s.size() && s[j] == ';') second = number(s, ++j);
      while (j < s.size() && (s[j] < 0x40 || s[j] > 0x7E)) ++j;  // to the final byte
      if (j < s.size() && !privateMarker && s[j] == 'H') {
        // A missing or zero parameter counts as 1, so a bare ESC [ H goes to the top left cell.
        row_ = first > 0 ? first : 1;
        col_ = second > 0 ? second : 1;
      } else if (j < s.size() && !privateMarker && s[j] == 'J' && first == 2) {
        std::fill(pixels_.begin(), pixels_.end(), -1);
      }
      i = j;
    }
  }
}

void SixelTerminal::drawSixel(std::string_view body) {
  std::size_t i = body.find('q');
  if (i == std::string_view::npos) return;
  ++i;
  // The cursor counts cells from 1: with cells 8 pixels wide, column 3 starts at pixel 16.
  const int left = (col_ - 1) * cellWidth_, top = (row_ - 1) * cellHeight_;
  std::array<int, 256> registers{};
  int colour = 0, x = 0, band = 0;
  auto paint = [&](char c, int count) {
    // Six bits make a column of pixels, lowest bit on top: '?' sets none, '~' (126 - 63 = 63) sets
    // all six.
    int bits = c - '?';
    for (int n = 0; n < count; ++n, ++x)
      for (int r = 0; r < 6; ++r) {
        if (!(bits >> r & 1)) continue;
        int px = left + x, py = top + band + r;
        if (px < 0 || py < 0 || px >= width_ || py >= height_)
          ++outside_;
        else
          pixels_[static_cast<std::size_t>(py) * width_ + px] = registers[colour & 255];
      }
  };
  while (i < body.size()) {
    char c = body[i++];
    if (c == '"') {  // raster attributes: nothing to paint
      while (i < body.size() && ((body[i] >= '0' && body[i] <= '9') || body[i] == ';')) ++i;
    } else if (c == '#') {
      colour = number(body, i);
      if (i < body.size() && body[i] == ';') {
        int space = number(body, ++i);
        int v[3] = {0, 0, 0};
        for (int& part : v)
          if (i < body.size() && body[i] == ';') part = number(body, ++i);
        // Other colour spaces leave the register's colour as it was, though the register is still
        // selected.
        if (space == 2) registers[colour & 255] = nearestPcColour(v[0], v[1], v[2]);
      }
    } else if (c == '!') {
      int count = number(body, i);
      if (i < body.size()) paint(body[i++], count);
    } else if (c == '$') {
      // Back to the left edge of the same band, so that another colour can fill in pixels there.
      x = 0;
    } else if (c == '-') {
      x = 0;
      band += 6;
    } else if (c >= '?' && c <= '~') {
      paint(c, 1);
    }
  }
}

}  // namespace zl
