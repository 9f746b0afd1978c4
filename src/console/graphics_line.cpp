// Straight lines, clipped to the screen before they are stepped, so that a
// line with far-away ends costs no more than the part that shows.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "console/graphics.h"

namespace zl {

namespace {

using I64 = std::int64_t;

// Ends further out than this are pulled in (keeps the arithmetic in range).
constexpr I64 kFar = I64{1} << 24;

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
    I64 q = (2 * i * std::llabs(d) + steps) / (2 * steps);
    return d < 0 ? origin - q : origin + q;
  }
  // The steps whose coordinate lies in [0, limit): [first, last].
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
  I64 x0 = std::clamp<I64>(from.x, -kFar, kFar), y0 = std::clamp<I64>(from.y, -kFar, kFar);
  I64 x1 = std::clamp<I64>(to.x, -kFar, kFar), y1 = std::clamp<I64>(to.y, -kFar, kFar);
  I64 steps = std::max(std::llabs(x1 - x0), std::llabs(y1 - y0));
  if (steps == 0) {
    setPixel(static_cast<int>(x0), static_cast<int>(y0), v);
    return;
  }
  Axis ax{x0, x1 - x0, steps}, ay{y0, y1 - y0, steps};
  I64 first = 0, last = steps;
  ax.window(width(), first, last);
  ay.window(kHeight, first, last);
  for (I64 i = first; i <= last; ++i)
    setPixel(static_cast<int>(ax.at(i)), static_cast<int>(ay.at(i)), v);
}

}  // namespace zl
