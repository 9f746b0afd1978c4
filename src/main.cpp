// zephlink: wires the Linux platform services to one Session and runs it.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "console/console.h"
#include "console/graphics_render.h"
#include "console/terminal_backend.h"
#include "console/terminal_size.h"
#include "console/terminal_sound.h"
#include "console/tty_guard.h"
#include "console/tty_keyboard.h"
#include "platform/dos_file_system.h"
#include "platform/linux_event_loop.h"
#include "platform/linux_printer.h"
#include "platform/program_exit.h"
#include "serial/modem/built_in_modem.h"
#include "serial/modem/modem_device.h"
#include "serial/modem/socket_connector.h"
#include "serial/port_opener.h"
#include "session/error_act.h"
#include "session/session.h"
#include "session/startup.h"

namespace {

std::string describePort(zl::BuiltInModem& modem, const std::string& port) {
  if (!port.empty() && port[0] == '/') return "Comm. port " + port + " is a serial device.";
  return modem.describe(port);
}

struct Outcome {
  int status = 0;
  std::string message;  // for the user's own screen, once it is restored
};

Outcome run() {
  using namespace zl;
  ignoreFileSizeSignal();
  TtyGuard guard(STDIN_FILENO, STDOUT_FILENO);
  if (!guard.active()) return {1, "it needs a terminal to run in."};
  const char* term = std::getenv("TERM");
  SystemClock clock;
  LinuxEventLoop loop(clock);
  ScreenModel screen;
  TerminalBackend backend(screen, clock, terminalKindFor(term ? term : ""),
                          [](std::string_view bytes) { writeToTerminal(STDOUT_FILENO, bytes); });
  backend.resize(terminalSize(STDOUT_FILENO));
  TtyKeyboard keyboard(STDIN_FILENO, clock);
  keyboard.setReplyHandler([&](std::string_view reply) {
    if (detectSixel(reply)) backend.setSixel(true);
  });
  backend.askAttributes();
  TerminalSound sound(backend);
  Console console(screen, keyboard, sound, loop);
  console.setDisplay(&backend);
  loop.addSource(keyboard);
  loop.setBeforeBlocking([&] { backend.refresh(true); });
  loop.setResizeHook([&] { backend.resize(terminalSize(STDOUT_FILENO)); });
  loop.setStopHooks([&] { guard.suspend(); },
                    [&] {
                      guard.resume();
                      backend.resize(terminalSize(STDOUT_FILENO));
                      backend.redrawAll();
                    });

  std::string startDir = std::filesystem::current_path().string();
  DosFileSystem files(startDir, startDir + "/zephlink.drv");
  LinuxPrinters printers(startDir);
  SocketConnector network;
  BuiltInModem modem(clock, network, startDir);
  PortOpener lines([&](const OpenSpec& spec) { return openBuiltInModem(modem, spec); });
  Platform platform{clock, loop, console, files, printers, lines, [&](const std::string& port) {
                      return describePort(modem, port);
                    }};
  Session session(platform);
  TerminateGuard lastGuard(
      [&](ErrorCode code) { writeErrorLog(session, code, Location::TerminalLoop); });

  try {
    runProgram(session);
    backend.refresh(true);
    return {};
  } catch (const ProgramExit& e) {
    backend.refresh(true);
    return {e.status, e.message};
  }
}

}  // namespace

int main() {
  Outcome outcome = run();
  if (!outcome.message.empty()) std::fprintf(stderr, "zephlink: %s\n", outcome.message.c_str());
  return outcome.status;
}
