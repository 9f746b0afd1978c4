#pragma once
// What the terminal shows of the graphics screen, kept so that a change of a
// few pixels goes out as the few cells that show them rather than as the
// whole picture: a remote that draws point by point over a slow line then
// costs the terminal a small image per point.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "console/graphics.h"
#include "console/graphics_layout.h"

namespace zl {

class GraphicsView {
 public:
  // Appends what makes the terminal show `g` in the form `t` asks for: the
  // whole picture after forget() or when the mode, the colours or the target
  // changed; else the cells that show pixels changed since the last update,
  // or the whole picture when they are half of it or more.
  void update(const Graphics& g, const GraphicsTarget& t, std::string& out);
  // The terminal no longer shows the picture (it was cleared).
  void forget() { known_ = false; }

 private:
  // Rectangles of the cells of `grid` that show pixels changed since the
  // last update: one per run of cell rows with the same changed columns.
  std::vector<CellRect> changedCells(const Graphics& g, const PictureGrid& grid) const;

  bool known_ = false;
  ScreenMode mode_ = ScreenMode::Text;
  std::array<int, 4> colours_{};
  GraphicsTarget target_;
  std::vector<std::uint8_t> pixels_;  // the colour values shown, 640 a row
};

}  // namespace zl
