#pragma once
// Where a copy's built-in modem listens, as its AT*L? reply says.

#include <string>

#include "support/e2e_terminal.h"

namespace zl::test {

// Types AT*L? and reads the port of the 127.0.0.1 address it shows, once the
// reply has ended with its OK (a row read while it arrives may hold only part
// of the port); empty when no such reply comes.
std::string listeningPort(E2eTerminal& t);

}  // namespace zl::test
