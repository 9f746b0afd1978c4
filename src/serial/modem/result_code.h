#pragma once
// The modem's result codes and how they are sent: verbose "CR LF text CR LF"
// (ATV1) or the number and CR (ATV0); nothing when quiet (ATQ1).

#include <string>
#include <string_view>

#include "serial/modem/modem_settings.h"

namespace zl {

enum class ResultCode : int {
  Ok = 0,
  Connect = 1,
  Ring = 2,
  NoCarrier = 3,
  Error = 4,
  NoDialtone = 6,
  Busy = 7,
  NoAnswer = 8,
};

// The bytes for `code`; CONNECT carries the line speed above 300 baud.
std::string resultText(ResultCode code, const ModemSettings& settings, long baud);

// An information text (ATI, register queries) framed like the results.
std::string infoText(std::string_view text, const ModemSettings& settings);

}  // namespace zl
