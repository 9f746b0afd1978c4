// Arbitrary bytes typed to the modem in command mode: the line editor and
// the AT command interpreter take any of them, and the settings they leave
// are ones the modem can use.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "serial/modem/at_command.h"
#include "serial/modem/at_line_editor.h"
#include "serial/modem/host_port.h"
#include "serial/modem/phone_book.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zl::ModemSettings settings;
  zl::AtLineEditor editor;
  for (std::size_t i = 0; i < size; ++i) {
    std::string echo;
    auto line = editor.feed(data[i], settings, echo);
    if (!line || line->tooLong) continue;
    if (line->body.size() > zl::AtLineEditor::kMaxLine) std::abort();
    zl::AtOutcome out = zl::executeAtLine(line->body, settings, "127.0.0.1:2323");
    if (out.then == zl::AtOutcome::Then::Dial && !zl::isPhoneNumber(out.dialString))
      zl::parseHostPort(out.dialString, 23);
    int telnet = static_cast<int>(settings.telnet);
    if (telnet < 0 || telnet > 2) std::abort();
    // The listening address is shown as text (AT*L?) that reads back as itself.
    if (const auto& at = settings.listenAt) {
      if (at->host.empty() || at->port < 0 || at->port > 65535) std::abort();
      if (zl::parseHostPort(zl::hostPortText(*at), -1) != *at) std::abort();
    }
  }
  return 0;
}
