/*
 * Rounds the number first, then pads or marks its text by the length before the point.
 */
#include "transfer/using_format.h"

#include <cmath>
#include <cstdio>

namespace zl {

std::string usingText(double value, int intDigits, int decimals) {
  double scale = std::pow(10.0, decimals);
  double rounded = std::round(std::fabs(value) * scale) / scale;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, rounded);
  // A minus takes one of the positions, and a value rounded to zero loses it: -0.04 with one
  // decimal gives "0.0".
  std::string text = (value < 0 && rounded != 0 ? "-" : "") + std::string(buf);
  std::size_t point = text.find('.');
  std::size_t whole = point == std::string::npos ? text.size() : point;
  if (intDigits == 0 && text.starts_with("0.")) {
    text.erase(0, 1);
    whole = 0;
  }
  if (whole > static_cast<std::size_t>(intDigits)) return "%" + text;
  return std::string(static_cast<std::size_t>(intDigits) - whole, ' ') + text;
}

}  // namespace zl
