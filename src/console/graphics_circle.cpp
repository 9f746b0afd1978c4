// CIRCLE: an ellipse plotted by stepping x where the outline is flatter than
// 45 degrees and y where it is steeper, over the visible columns and rows
// only, so a huge radius costs no more than a small one.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "console/graphics.h"

namespace zl {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

bool validAngle(double a) {
  return std::isfinite(a) && std::fabs(a) <= kTwoPi + 1e-9;
}

// Angle of the point (dx, dy) of an ellipse with radii rx, ry, in [0, 2 pi),
// counter-clockwise on the screen (y grows downwards).
double pointAngle(double dx, double dy, double rx, double ry) {
  double a = (rx > 0 && ry > 0) ? std::atan2(-dy * rx, dx * ry) : std::atan2(-dy, dx);
  return a < 0 ? a + kTwoPi : a;
}

}  // namespace

void Graphics::circle(Point centre, int radius, std::optional<int> colour,
                      std::optional<double> start, std::optional<double> end,
                      std::optional<double> aspect) {
  last_ = centre;
  double from = start.value_or(0), to = end.value_or(kTwoPi);
  double ratio = aspect.value_or(defaultAspect());
  if (!drawable() || radius < 0 || !validAngle(from) || !validAngle(to) || !std::isfinite(ratio) ||
      ratio <= 0)
    return;
  const int v = value(colour);
  const double r = radius;
  const double rx = std::round(ratio < 1 ? r : r / ratio);
  const double ry = std::round(ratio < 1 ? r * ratio : r);
  const bool fromLine = from < 0, toLine = to < 0;
  from = std::fabs(from);
  to = std::fabs(to);
  const bool whole = from == 0 && to >= kTwoPi - 1e-9;

  auto plot = [&](double dx, double dy) {
    if (!whole) {
      double a = pointAngle(dx, dy, rx, ry);
      bool in = from <= to ? (a >= from && a <= to) : (a >= from || a <= to);
      if (!in) return;
    }
    double x = centre.x + dx, y = centre.y + dy;
    if (x >= 0 && y >= 0 && x < width() && y < kHeight)
      setPixel(static_cast<int>(x), static_cast<int>(y), v);
  };
  // The visible integer offsets from `c` within [-extent, extent], rounded
  // outwards: the two kinds of steps overlap by a pixel where they meet, so
  // the rounding of each leaves no diagonal gap between them.
  auto visible = [](double c, double extent, int limit, double& lo, double& hi) {
    lo = std::max(-std::ceil(extent), -c);
    hi = std::min(std::ceil(extent), limit - 1 - c);
  };

  if (rx == 0 && ry == 0) {
    plot(0, 0);
  } else {
    const double diagonal = std::sqrt(rx * rx + ry * ry);
    double lo, hi;
    if (rx > 0) {  // x steps: |dx| up to where the slope is 45 degrees
      visible(centre.x, rx * rx / diagonal, width(), lo, hi);
      for (double dx = lo; dx <= hi; ++dx) {
        double dy = std::round(ry * std::sqrt(std::max(0.0, 1 - dx * dx / (rx * rx))));
        plot(dx, dy);
        plot(dx, -dy);
      }
    }
    if (ry > 0) {
      visible(centre.y, ry * ry / diagonal, kHeight, lo, hi);
      for (double dy = lo; dy <= hi; ++dy) {
        double dx = std::round(rx * std::sqrt(std::max(0.0, 1 - dy * dy / (ry * ry))));
        plot(dx, dy);
        plot(-dx, dy);
      }
    }
  }
  auto radiusLine = [&](double a) {
    auto end = [](double c) { return static_cast<int>(std::lround(std::clamp(c, -1e9, 1e9))); };
    plotLine(centre, {end(centre.x + rx * std::cos(a)), end(centre.y - ry * std::sin(a))}, v);
  };
  if (fromLine) radiusLine(from);
  if (toLine) radiusLine(to);
}

}  // namespace zl
