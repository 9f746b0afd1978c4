/*
 * Formats a number behind a blank or a minus sign; numberText() builds on numberString() and adds
 * the trailing blank.
 */
#include "console/number_text.h"

#include <cmath>
#include <cstdio>

namespace zl {

std::string numberString(double n) {
  std::string sign = n < 0 ? "-" : " ";
  double a = std::fabs(n);
  char buf[64];
  // Below 2^53, where a double holds each whole number exactly; larger ones take the 7-digit form.
  if (a == std::floor(a) && a < 9.007199254740992e15) {
    std::snprintf(buf, sizeof buf, "%.0f", a);
    return sign + buf;
  }
  std::snprintf(buf, sizeof buf, "%.7G", a);
  std::string s = buf;
  if (s.find('E') == std::string::npos && s.find('.') != std::string::npos) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  // So -0.25 gives "-.25".
  if (s.size() > 1 && s[0] == '0' && s[1] == '.') s.erase(0, 1);
  return sign + s;
}

std::string numberText(double n) {
  return numberString(n) + " ";
}

}  // namespace zl
