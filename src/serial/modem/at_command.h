#pragma once
// Runs the commands of one AT command line against the modem settings.
// Commands are taken left to right; blanks between them are ignored. D (the
// rest of the line is the dial string), A and O end the line. A command in
// error stops the line with ERROR; the commands before it keep their effect.

#include <string>
#include <string_view>

#include "serial/modem/modem_settings.h"
#include "serial/modem/result_code.h"

namespace zl {

struct AtOutcome {
  enum class Then { Result, Dial, Answer, Online };
  std::string text;     // information text (ATI, queries), already framed
  bool hangUp = false;  // H or Z: end the call before what follows
  Then then = Then::Result;
  ResultCode result = ResultCode::Ok;  // when then is Result
  std::string dialString;              // when then is Dial: after D and T or P
};

// `listenStatus` is what AT*L? reports.
AtOutcome executeAtLine(std::string_view body, ModemSettings& settings,
                        std::string_view listenStatus);

// The answer to ATI.
inline constexpr std::string_view kModemIdentity =
    "ZEPH-LINK 4.1 built-in modem: Hayes commands over TCP";

}  // namespace zl
