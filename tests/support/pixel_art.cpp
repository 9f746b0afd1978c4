/*
 * Converts between screen pixels and text pictures, so that a test can draw a screen or compare
 * one as a string.
 */
#include "support/pixel_art.h"

#include <algorithm>

namespace zl {

std::string_view picture(std::string_view art) {
  if (!art.empty() && art.front() == '\n') art.remove_prefix(1);
  return art;
}

std::string pixelsLike(const Graphics& g, std::string_view like) {
  // The window comes from the line breaks: "..1\n.2.\n" has two of them, the first at index 3, so
  // it is 3 wide and 2 high.
  int height = static_cast<int>(std::count(like.begin(), like.end(), '\n'));
  int width = static_cast<int>(like.find('\n'));
  std::string out;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      int v = g.pixel(x, y);
      out += v == 0 ? '.' : static_cast<char>('0' + v);
    }
    out += '\n';
  }
  return out;
}

void drawArt(Graphics& g, std::string_view art) {
  int x = 0, y = 0;
  for (char c : art) {
    if (c == '\n') {
      ++y;
      x = 0;
      continue;
    }
    g.setPixel(x++, y, c == '.' ? 0 : c - '0');
  }
}

}  // namespace zl
