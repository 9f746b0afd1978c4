#pragma once
// What dialing sends to the line: the dialing command and the number. The
// port is reopened (to hang a modem up) by the channel service reopenPort().

#include <string>

namespace zl {

class Session;

// Sends the dialing command and the number with a CR; the call starts now
// (Alt-Z counts from here).
void dialNumber(Session& s, const std::string& number);

}  // namespace zl
