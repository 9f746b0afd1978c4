/*
 * Sends the command to the terminal and rereads the rows below its echo at each check until they
 * hold both an address and an OK.
 */
#include "support/listening_port.h"

#include <regex>

namespace zl::test {

std::string listeningPort(E2eTerminal& t) {
  t.send("AT*L?\r");
  const std::regex address(R"(127\.0\.0\.1:([0-9]+))");
  std::string port;
  const bool whole = t.waitFor([&] {
    port.clear();
    // The search starts below the echoed command; a findRow result of 0 makes r 1, which skips the
    // loop.
    for (int r = t.findRow("AT*L?") + 1; r > 1 && r <= 24; ++r) {
      std::smatch m;
      const std::string row = t.row(r);
      if (std::regex_search(row, m, address)) port = m[1];
      if (row == "OK" && !port.empty()) return true;
    }
    return false;
  });
  return whole ? port : std::string();
}

}  // namespace zl::test
