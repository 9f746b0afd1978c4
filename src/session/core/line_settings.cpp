#include "session/core/line_settings.h"

#include "platform/platform_error.h"
#include "serial/open_string.h"
#include "serial/open_text.h"

namespace zl {

namespace {

constexpr int kLineSettings[] = {kBaudRate, kParity, kDataBits, kStopBits, kCommPort, kCommInit};

LineSettings from(const SessionSettings& set) {
  return {set.value(kCommPort),
          set.value(kBaudRate) + "," + set.value(kParity) + "," + set.value(kDataBits) + "," +
              set.value(kStopBits),
          set.value(kCommInit),
          {}};
}

bool portTakes(const LineSettings& line) {
  try {
    parseOpenString(openText(line.port, line.parameters, line.options));
    return true;
  } catch (const PlatformError&) {
    return false;
  }
}

}  // namespace

LineSettings usableLineSettings(const SessionSettings& settings) {
  // Each value is tried among the template's others. Each of the first
  // three must be one item of the open string to pass, so values that pass
  // one by one also pass together.
  const SessionSettings defaults;
  SessionSettings usable = defaults;
  std::vector<int> refused;
  for (int setting : kLineSettings) {
    SessionSettings one = defaults;
    one.value(setting) = settings.value(setting);
    if (portTakes(from(one)))
      usable.value(setting) = settings.value(setting);
    else
      refused.push_back(setting);
  }
  LineSettings line = from(usable);
  line.refused = std::move(refused);
  return line;
}

}  // namespace zl
