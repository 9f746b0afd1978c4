/*
 * Brings the terminal's picture up to date by comparing the screen with a copy of the pixels kept
 * from the last update. An update in a graphics mode draws either the whole grid or just the
 * differing cells, then stores the mode, colours, target and pixels for the next comparison.
 * Differences are found per pixel row, mapped to cell rows through the grid's spans, and merged
 * into rectangles.
 */
#include "console/graphics_view.h"

#include <algorithm>

#include "console/graphics_render.h"

namespace zl {

void GraphicsView::update(const Graphics& g, const GraphicsTarget& t, std::string& out) {
  if (g.mode() == ScreenMode::Text) {
    known_ = false;
    return;
  }
  std::array<int, 4> colours{};
  for (int v = 0; v < g.colourCount(); ++v) colours[v] = g.displayColour(v);
  const PictureGrid grid = pictureGrid(g, t);
  // pixels_ is empty before the first update, so the comparison below must not run until known_ is
  // set.
  bool whole = !known_ || g.mode() != mode_ || colours != colours_ || !(t == target_);
  if (!whole) {
    std::vector<CellRect> changed = changedCells(g, grid);
    long cells = 0;
    for (const CellRect& r : changed) cells += static_cast<long>(r.cols) * r.rows;
    // On an 80 x 25 grid, 1000 changed cells are enough for a full redraw.
    whole = 2 * cells >= static_cast<long>(grid.cols()) * grid.rows();
    if (!whole)
      for (const CellRect& r : changed) renderGraphicsCells(g, t, grid, r, out);
  }
  if (whole) renderGraphicsCells(g, t, grid, {0, 0, grid.cols(), grid.rows()}, out);
  known_ = true;
  mode_ = g.mode();
  colours_ = colours;
  target_ = t;
  pixels_.assign(g.row(0), g.row(0) + 640 * Graphics::kHeight);
}

std::vector<CellRect> GraphicsView::changedCells(const Graphics& g, const PictureGrid& grid) const {
  // The pixel columns that changed in each pixel row.
  std::array<Span, Graphics::kHeight> changed{};
  const int w = g.width();
  for (int y = 0; y < Graphics::kHeight; ++y) {
    const std::uint8_t* now = g.row(y);
    const std::uint8_t* was = pixels_.data() + static_cast<std::size_t>(y) * 640;
    int first = static_cast<int>(std::mismatch(now, now + w, was).first - now);
    if (first == w) continue;
    // The pixel at `first` differs, so the scan back from the right stops there at the latest.
    int end = w;
    while (now[end - 1] == was[end - 1]) --end;
    changed[y] = {first, end};
  }
  std::vector<CellRect> rects;
  for (int r = 0; r < grid.rows(); ++r) {
    Span columns;
    for (int y = grid.rowPixels[r].first; y < grid.rowPixels[r].end; ++y) {
      if (changed[y].empty()) continue;
      columns = columns.empty() ? changed[y]
                                : Span{std::min(columns.first, changed[y].first),
                                       std::max(columns.end, changed[y].end)};
    }
    if (columns.empty()) continue;
    // Finds the cells that overlap the changed columns: with 8 pixel cells, a change in [10, 20)
    // gives first = 1 and end = 3.
    int first = 0;
    while (first < grid.cols() && grid.colPixels[first].end <= columns.first) ++first;
    int end = first;
    while (end < grid.cols() && grid.colPixels[end].first < columns.end) ++end;
    CellRect cells{first, r, end - first, 1};
    CellRect* last = rects.empty() ? nullptr : &rects.back();
    // Only a rectangle ending right above this row with the same columns grows, so a row without
    // changes starts a new one.
    if (last && last->row + last->rows == r && last->col == cells.col && last->cols == cells.cols)
      ++last->rows;
    else
      rects.push_back(cells);
  }
  return rects;
}

}  // namespace zl
