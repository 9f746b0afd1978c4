#include "session/core/printer_echo.h"

#include "session/core/error_handler.h"
#include "session/core/session.h"

namespace zl {

namespace {

void removeBackspaces(std::string& buffer) {
  for (;;) {
    std::size_t bs = buffer.find('\b');
    if (bs == std::string::npos || buffer.size() <= 1) return;
    if (bs == 0)
      buffer.erase(0, 1);
    else
      buffer.erase(bs - 1, 2);
  }
}

void print(Session& s, std::string_view text) {
  if (s.printer) s.printer->write(text);
}

// Sends what is complete; text leaves the buffer only once it is printed, so
// a retry after a failure prints it again.
void flushPrintBuffer(Session& s) {
  std::string& buffer = s.state.printBuffer;
  for (std::size_t cr; (cr = buffer.find('\r')) != std::string::npos;) {
    print(s, std::string_view(buffer).substr(0, cr + 1));
    buffer.erase(0, cr + 1);
  }
  if (buffer.size() > 220) {
    print(s, buffer);
    buffer.clear();
  }
}

}  // namespace

void printerEcho(Session& s, std::string_view text) {
  s.state.printBuffer += text;
  removeBackspaces(s.state.printBuffer);
  for (;;) {
    try {
      flushPrintBuffer(s);
      return;
    } catch (const PlatformError& e) {
      if (resumeHere(s, e, Location::PrinterEcho) == Resume::Skip) return;
    }
  }
}

}  // namespace zl
