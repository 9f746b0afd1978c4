// Drawing macro strings and drawing operations from arbitrary bytes: the
// first byte picks the mode, the next ones the arguments of a circle and a
// paint, the rest is a drawing macro.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/draw_macro.h"
#include "console/graphics.h"

namespace {

int signedArg(const std::uint8_t* data, std::size_t size, std::size_t at, int scale) {
  return at < size ? (static_cast<int>(data[at]) - 128) * scale : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 8) return 0;
  zl::Graphics g;
  g.setMode((data[0] & 1) ? zl::ScreenMode::Hires640 : zl::ScreenMode::Colour320, data[0] & 2);
  g.circle({signedArg(data, size, 1, 4), signedArg(data, size, 2, 4)},
           signedArg(data, size, 3, 1 << 20), data[4], signedArg(data, size, 5, 1) / 20.0,
           signedArg(data, size, 6, 1) / 20.0, data[7] / 32.0);
  runDrawMacro(g, std::string_view(reinterpret_cast<const char*>(data) + 8, size - 8));
  g.paint(g.lastPoint(), data[1], data[2]);
  return 0;
}
