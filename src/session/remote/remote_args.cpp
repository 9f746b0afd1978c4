/*
 * Splits a collected command into arguments and reads them back as integers; text and value grow
 * together, so one index serves both.
 */
#include "session/remote/remote_args.h"

#include <cmath>

#include "session/core/settings.h"

namespace zl {

int RemoteArgs::num(int i) const {
  if (i < 1 || i > count()) return 0;
  double v = std::nearbyint(value[i - 1]);
  // The limits are applied to the double, since converting one beyond the range of int is
  // undefined.
  if (v > 32767) return 32767;
  if (v < -32768) return -32768;
  return static_cast<int>(v);
}

RemoteArgs argumentsOf(std::string_view command) {
  RemoteArgs args;
  std::string_view body = command.size() > 2 ? command.substr(2) : std::string_view();
  std::size_t start = 0;
  for (std::size_t cr; (cr = body.find('\r', start)) != std::string_view::npos; start = cr + 1) {
    std::string_view text = body.substr(start, cr - start);
    args.value.push_back(textValue(text));
    args.text.emplace_back(text);
  }
  return args;
}

}  // namespace zl
