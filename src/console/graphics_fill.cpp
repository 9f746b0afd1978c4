// PAINT: a scan-line flood fill over four-connected pixels, with an explicit
// stack of seeds, one per run of open pixels found next to a filled span.
// The closed-pixel marks and the seed stack are kept in the Graphics object,
// so that a fill allocates nothing but what a larger seed stack needs.
#include <algorithm>
#include <utility>
#include <vector>

#include "console/graphics.h"

namespace zl {

void Graphics::paint(Point start, std::optional<int> colour, std::optional<int> border) {
  last_ = start;
  const int w = width();
  if (!drawable() || start.x < 0 || start.y < 0 || start.x >= w || start.y >= kHeight) return;
  const auto fill = static_cast<std::uint8_t>(value(colour));
  const auto edge = static_cast<std::uint8_t>(border ? value(border) : fill);
  // Pixels already filled are closed too, so that pixels of the fill colour
  // inside the area cannot send the fill round in circles.
  std::uint8_t* done = paintClosed_.data();
  std::uint8_t* px = pixels_.data();
  auto open = [done, px, edge](int x, int y) {
    std::size_t i = static_cast<std::size_t>(y) * 640 + x;
    return !done[i] && px[i] != edge;
  };
  // A local while the fill runs, so that the pixel stores cannot alias it;
  // the member keeps its capacity for the next fill.
  std::vector<Point> seeds = std::move(paintSeeds_);
  bool changed = false;
  int top = start.y, bottom = start.y;
  Point p = start;
  for (;;) {
    if (open(p.x, p.y)) {
      int left = p.x, right = p.x;
      while (left > 0 && open(left - 1, p.y)) --left;
      while (right < w - 1 && open(right + 1, p.y)) ++right;
      std::size_t row = static_cast<std::size_t>(p.y) * 640;
      for (int x = left; x <= right; ++x) {
        done[row + x] = 1;
        changed |= px[row + x] != fill;
        px[row + x] = fill;
      }
      top = std::min(top, p.y);
      bottom = std::max(bottom, p.y);
      for (int y : {p.y - 1, p.y + 1}) {
        if (y < 0 || y >= kHeight) continue;
        bool inRun = false;
        for (int x = left; x <= right; ++x) {
          bool o = open(x, y);
          if (o && !inRun) seeds.push_back({x, y});
          inRun = o;
        }
      }
    }
    if (seeds.empty()) break;
    p = seeds.back();
    seeds.pop_back();
  }
  paintSeeds_ = std::move(seeds);
  // Only the rows filled have marks to clear.
  std::fill(paintClosed_.begin() + top * 640, paintClosed_.begin() + (bottom + 1) * 640, 0);
  if (changed) ++version_;
}

}  // namespace zl
