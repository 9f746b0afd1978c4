#pragma once
// What dialing does to the line: the dial command sent to the modem, and the
// port reopened (which hangs a modem up, DTR dropping between close and open).

#include <string>

namespace zl {

class Session;

// Sends the dialing command and the number with a CR; the call starts now
// (Alt-Z counts from here).
void dialNumber(Session& s, const std::string& number);

// Closes the port and opens it with `openString`. A failure goes to the
// error handler as the reopen of hangup and line parameters, and its resume
// to the loop driver.
void reopenLine(Session& s, const std::string& openString);

}  // namespace zl
