#include "console/block_picture.h"

#include <algorithm>
#include <array>

#include "console/cp437.h"
#include "console/pc_colours.h"

namespace zl {

namespace {

// Sub-blocks numbered left to right, top to bottom; bit n set when sub-block
// n shows the foreground.
constexpr std::array<char32_t, 16> kQuadrants = {
    U' ',      U'\u2598', U'\u259D', U'\u2580', U'\u2596', U'\u258C', U'\u259E', U'\u259B',
    U'\u2597', U'\u259A', U'\u2590', U'\u259C', U'\u2584', U'\u2599', U'\u259F', U'\u2588'};

char32_t sextant(unsigned mask) {
  switch (mask) {
    case 0:
      return U' ';
    case 21:
      return U'\u258C';  // left half
    case 42:
      return U'\u2590';  // right half
    case 63:
      return U'\u2588';
    default:  // U+1FB00.. in mask order, leaving out the two halves
      return 0x1FB00 + mask - 1 - (mask > 21 ? 1 : 0) - (mask > 42 ? 1 : 0);
  }
}

class SgrWriter {
 public:
  SgrWriter(std::string& out, bool truecolour) : out_(out), truecolour_(truecolour) {}
  void set(int fg, int bg) {
    std::string codes;
    if (fg >= 0 && fg != fg_) add(codes, fg, true);
    if (bg != bg_) add(codes, bg, false);
    if (codes.empty()) return;
    out_ += "\x1b[" + codes + 'm';
    if (fg >= 0) fg_ = fg;
    bg_ = bg;
  }

 private:
  void add(std::string& codes, int colour, bool foreground) {
    if (!codes.empty()) codes += ';';
    if (truecolour_) {
      Rgb c = pcColourRgb(colour);
      codes += (foreground ? "38;2;" : "48;2;") + std::to_string(c.r) + ';' + std::to_string(c.g) +
               ';' + std::to_string(c.b);
    } else {
      int base = foreground ? (colour >= 8 ? 90 : 30) : (colour >= 8 ? 100 : 40);
      codes += std::to_string(base + ansiColourNumber(colour));
    }
  }

  std::string& out_;
  bool truecolour_;
  int fg_ = -1, bg_ = -1;
};

}  // namespace

void renderBlocks(const Graphics& g, const GraphicsTarget& t, CellRect cells, std::string& out) {
  if (t.termCols <= 0 || t.termRows <= 0) return;
  const int subRows = t.sextants ? 3 : 2;
  const int w = g.width(), h = Graphics::kHeight;
  const int across = t.termCols * 2, down = t.termRows * subRows;
  using Counts = std::array<int, 4>;
  // The pixels of the picture that sub-block (sx, sy) covers, by value.
  auto count = [&](int sx, int sy) {
    Counts n{};
    Span xs = partPixels(sx, across, w), ys = partPixels(sy, down, h);
    for (int y = ys.first; y < ys.end; ++y)
      for (int x = xs.first; x < xs.end; ++x) ++n[g.pixel(x, y) & 3];
    return n;
  };
  auto rgbOf = [&](int value) { return pcColourRgb(g.displayColour(value)); };

  out += "\x1b[0m";
  SgrWriter sgr(out, t.truecolour);
  std::array<Counts, 6> sub{};
  const int lastRow = std::min(cells.row + cells.rows, t.termRows);
  const int lastCol = std::min(cells.col + cells.cols, t.termCols);
  for (int row = cells.row; row < lastRow; ++row) {
    out += "\x1b[" + std::to_string(row + 1) + ';' + std::to_string(cells.col + 1) + 'H';
    for (int col = cells.col; col < lastCol; ++col) {
      Counts total{};
      const int parts = 2 * subRows;
      for (int i = 0; i < parts; ++i) {
        sub[i] = count(col * 2 + i % 2, row * subRows + i / 2);
        for (int v = 0; v < 4; ++v) total[v] += sub[i][v];
      }
      // The most and the second most frequent values of the cell.
      int back = 0;
      for (int v = 1; v < 4; ++v)
        if (total[v] > total[back]) back = v;
      int fore = back;
      for (int v = 0; v < 4; ++v)
        if (v != back && total[v] > 0 && (fore == back || total[v] > total[fore])) fore = v;
      unsigned mask = 0;
      for (int i = 0; i < parts; ++i) {
        // The less frequent colour shows where it covers a quarter of the
        // sub-block, so that lines one pixel thick survive the scaling.
        int pixels = sub[i][0] + sub[i][1] + sub[i][2] + sub[i][3];
        bool useFore = sub[i][fore] > sub[i][back] || (fore != back && 4 * sub[i][fore] >= pixels);
        if (sub[i][fore] == 0 && sub[i][back] == 0) {
          // Neither colour here: the nearer one to what is.
          int here = 0;
          for (int v = 1; v < 4; ++v)
            if (sub[i][v] > sub[i][here]) here = v;
          useFore =
              colourDistance(rgbOf(here), rgbOf(fore)) < colourDistance(rgbOf(here), rgbOf(back));
        }
        if (useFore) mask |= 1u << i;
      }
      int bg = g.displayColour(back), fg = g.displayColour(fore);
      sgr.set(mask ? fg : -1, bg);
      out += encodeUtf8(t.sextants ? sextant(mask) : kQuadrants[mask]);
    }
  }
  out += "\x1b[0m";
}

}  // namespace zl
