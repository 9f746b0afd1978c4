#include "console/sixel_encoder.h"

#include <algorithm>

namespace zl {

namespace {

int percent(std::uint8_t v) {
  return (v * 100 + 127) / 255;
}

void appendRun(std::string& out, char c, int count) {
  if (count >= 4) {
    out += '!';
    out += std::to_string(count);
    out += c;
  } else {
    out.append(static_cast<std::size_t>(count), c);
  }
}

}  // namespace

void encodeSixel(const IndexedImage& image, std::string& out) {
  const int w = image.width, h = image.height;
  const std::size_t colours = image.palette.size();
  out += "\x1bP0;1;0q\"1;1;";
  out += std::to_string(w) + ';' + std::to_string(h);
  // Only the colours the image uses are defined: a small image of a part of
  // the screen often needs two of them.
  std::vector<bool> used(colours);
  for (std::uint8_t v : image.pixels) used[v < colours ? v : 0] = true;
  for (std::size_t i = 0; i < colours; ++i) {
    if (!used[i]) continue;
    const Rgb& c = image.palette[i];
    out += '#' + std::to_string(i) + ";2;" + std::to_string(percent(c.r)) + ';' +
           std::to_string(percent(c.g)) + ';' + std::to_string(percent(c.b));
  }
  // bits[colour][x]: the rows of the band where column x has that colour.
  std::vector<std::uint8_t> bits(colours * static_cast<std::size_t>(w));
  for (int top = 0; top < h; top += 6) {
    std::fill(bits.begin(), bits.end(), 0);
    std::fill(used.begin(), used.end(), false);
    for (int r = 0; r < 6 && top + r < h; ++r) {
      const std::uint8_t* row = image.pixels.data() + static_cast<std::size_t>(top + r) * w;
      for (int x = 0; x < w; ++x) {
        std::size_t c = row[x] < colours ? row[x] : 0;
        bits[c * w + x] |= static_cast<std::uint8_t>(1 << r);
        used[c] = true;
      }
    }
    if (top > 0) out += '-';
    bool first = true;
    for (std::size_t c = 0; c < colours; ++c) {
      if (!used[c]) continue;
      if (!first) out += '$';
      first = false;
      out += '#' + std::to_string(c);
      const std::uint8_t* b = bits.data() + c * w;
      int end = w;
      while (end > 0 && b[end - 1] == 0) --end;  // trailing blanks need not be sent
      for (int x = 0; x < end;) {
        int run = 1;
        while (x + run < end && b[x + run] == b[x]) ++run;
        appendRun(out, static_cast<char>(63 + b[x]), run);
        x += run;
      }
    }
  }
  out += "\x1b\\";
}

}  // namespace zl
