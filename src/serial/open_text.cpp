/*
 * Joins the parts of an open text and cuts the parameters back out, taking the last colon as the
 * end of the name, since a device path may hold others.
 */
#include "serial/open_text.h"

namespace zl {

std::string openText(const std::string& portName, const std::string& parameters,
                     const std::string& options) {
  std::string name = portName;
  if (name.empty() || name.back() != ':') name += ':';
  // No comma is added here: options must bring their own, as in ",CS,DS".
  return name + parameters + options;
}

std::string parameterText(const std::string& openText, std::size_t length) {
  std::size_t colon = openText.rfind(':');
  std::size_t start = colon == std::string::npos ? 0 : colon + 1;
  return openText.substr(start, length);
}

}  // namespace zl
