#pragma once
// A sixel (DEC VT340 graphics) encoder for images of a few colours.

#include <cstdint>
#include <string>
#include <vector>

#include "console/pc_colours.h"

namespace zl {

struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // row by row, indices into `palette`
  std::vector<Rgb> palette;          // at most 256 colours
};

// Appends the image as one sixel device control string: raster attributes,
// the colour registers it uses, then bands of six rows, each colour's
// run-length coded sixels in turn. Pixels of colour 0 are drawn too (the
// image covers whatever was under it), but the terminal keeps what is beyond
// its width and height.
void encodeSixel(const IndexedImage& image, std::string& out);

}  // namespace zl
