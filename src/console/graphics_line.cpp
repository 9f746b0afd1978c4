// Straight lines, clipped to the screen before they are stepped, so that a
// line with far-away ends costs no more than the part that shows.
#include <algorithm>
#include <cstdint>

#include "console/graphics.h"

namespace zl {

namespace {

using I64 = std::int64_t;
using I128 = __int128;  // d * i of the farthest ends needs 65 bits

// Smallest i in [0, n] for which `pred` (false, then true) holds; n + 1 if none.
template <typename Pred>
I64 firstTrue(I64 n, Pred pred) {
  I64 lo = 0, hi = n + 1;
  while (lo < hi) {
    I64 mid = lo + (hi - lo) / 2;
    if (pred(mid))
      hi = mid;
    else
      lo = mid + 1;
  }
  return lo;
}

// One axis of a line of `steps` steps: origin + d * i / steps, rounded.
struct Axis {
  I64 origin;
  I64 d;
  I64 steps;
  I64 at(I64 i) const {
    I64 q = static_cast<I64>((2 * I128{i} * (d < 0 ? -d : d) + steps) / (2 * I128{steps}));
    return d < 0 ? origin - q : origin + q;
  }
  // Narrows [first, last] to the steps whose coordinate lies in [0, limit).
  void window(I64 limit, I64& first, I64& last) const {
    if (d >= 0) {
      first = std::max(first, firstTrue(steps, [&](I64 i) { return at(i) >= 0; }));
      last = std::min(last, firstTrue(steps, [&](I64 i) { return at(i) >= limit; }) - 1);
    } else {
      first = std::max(first, firstTrue(steps, [&](I64 i) { return at(i) < limit; }));
      last = std::min(last, firstTrue(steps, [&](I64 i) { return at(i) < 0; }) - 1);
    }
  }
};

}  // namespace

void Graphics::plotLine(Point from, Point to, int v) {
  const I64 dx = I64{to.x} - from.x, dy = I64{to.y} - from.y;
  const I64 steps = std::max(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy);
  if (steps == 0) {
    setPixel(from.x, from.y, v);
    return;
  }
  Axis ax{from.x, dx, steps}, ay{from.y, dy, steps};
  I64 first = 0, last = steps;
  ax.window(width(), first, last);
  ay.window(kHeight, first, last);
  for (I64 i = first; i <= last; ++i)
    setPixel(static_cast<int>(ax.at(i)), static_cast<int>(ay.at(i)), v);
}

}  // namespace zl
