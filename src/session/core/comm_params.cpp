/*
 * Turns line parameters into text and back, leaving the parsing to parseOpenString() so that both
 * accept the same texts.
 */
#include "session/core/comm_params.h"

#include "platform/platform_error.h"
#include "serial/open_string.h"

namespace zl {

std::string CommParams::text() const {
  return std::to_string(baud) + "," + parity + "," + std::to_string(dataBits) + "," +
         std::to_string(stopBits);
}

std::optional<CommParams> readCommParams(std::string_view text) {
  try {
    // "COM1:" only fills the port's place in the open string; the line part alone is kept.
    LineConfig line = parseOpenString("COM1:" + std::string(text)).line;
    return CommParams{line.baud, line.parity, line.dataBits, line.stopBits};
  } catch (const PlatformError&) {
    return std::nullopt;
  }
}

}  // namespace zl
