// zephlink: wires the Linux platform services to one Session and runs it.

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "console/alsa_output.h"
#include "console/console.h"
#include "console/terminal_backend.h"
#include "console/terminal_size.h"
#include "console/terminal_sound.h"
#include "console/terminal_writer.h"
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
#include "serial/returning_line.h"
#include "session/core/error_act.h"
#include "session/core/session.h"
#include "session/startup.h"
#include "version.h"

namespace {

constexpr std::string_view kUsage =
    "Usage: zephlink [--help | --version]\n"
    "\n"
    "ZEPH-LINK " ZL_VERSION_TEXT
    ", a serial-line and modem communications program: a colour\n"
    "terminal for bulletin boards and remote computers, file transfers with\n"
    "XMODEM, and a built-in Hayes-style modem that dials hosts on the internet.\n"
    "\n"
    "It takes no arguments and runs in the current directory, where it reads and\n"
    "writes ra-comm.def (its settings), ra-comm.key (function key strings),\n"
    "zephlink.pbk (phone book), zephlink.drv (drive letters), ZLK-ERR.DOC (error\n"
    "log), LPT1.PRN (printer output) and the files you capture or receive.\n"
    "\n"
    "The line is the setting \"Comm. port\" in ra-comm.def: COM1: (the default) to\n"
    "COM4: is the built-in modem, where ATDT host:port calls a host; a device\n"
    "path such as /dev/ttyUSB0 is a serial port.\n"
    "\n"
    "The full description: man zephlink\n";

constexpr std::string_view kNoArguments =
    "zephlink takes no arguments: the line is chosen by the setting \"Comm. port\" in "
    "ra-comm.def (a device such as /dev/ttyUSB0, or COM1: for the built-in modem); see "
    "zephlink --help\n";

// An answer that could not be written (stdout on a full disk) is a failure
// to report, not a success.
int written(int status) {
  // Output is buffered, so a full disk may show only at the flush; ferror also catches a write
  // that failed earlier.
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return status;
  std::fprintf(stderr, "zephlink: the answer could not be written: %s\n", std::strerror(errno));
  return 1;
}

// The command line holds no options for the program's work (that is the
// settings file's); it only answers --help and --version. Returns the exit
// status when the program must not run.
std::optional<int> answerCommandLine(int argc, char** argv) {
  if (argc <= 1) return std::nullopt;
  std::string_view arg = argv[1];
  // The options count only when they stand alone: "--help" followed by another word falls through
  // to the message on stderr and status 2.
  if (argc == 2 && arg == "--help") {
    std::fwrite(kUsage.data(), 1, kUsage.size(), stdout);
    return written(0);
  }
  if (argc == 2 && arg == "--version") {
    std::printf("zephlink (ZEPH-LINK) %s\n", ZL_VERSION_TEXT);
    return written(0);
  }
  std::fwrite(kNoArguments.data(), 1, kNoArguments.size(), stderr);
  return 2;
}

std::string describePort(zl::BuiltInModem& modem, const std::string& port) {
  if (!port.empty() && port[0] == '/') return "Comm. port " + port + " is a serial device.";
  return modem.describe(port);
}

// Carries the result out of run, so that main can print the message after run's objects are gone.
struct Outcome {
  int status = 0;
  std::string message;  // for the user's own screen, once it is restored
};

// The objects are built in order of need, and many keep references to earlier ones or are captured
// by callbacks. C++ destroys them in reverse, so each goes before what it was built on, and the
// terminal guard goes last. Keep that order when adding one.
Outcome run() {
  using namespace zl;
  ignoreFileSizeSignal();
  TtyGuard guard(STDIN_FILENO, STDOUT_FILENO);
  // Without a terminal the run ends here with status 1, before any other service is built.
  if (!guard.active()) return {1, "it needs a terminal to run in."};
  // getenv gives null when TERM is unset, which is why the pointer is tested where terminalKindFor
  // is called.
  const char* term = std::getenv("TERM");
  SystemClock clock;
  LinuxEventLoop loop(clock);
  ScreenModel screen;
  TerminalWriter screenOut(STDOUT_FILENO);
  loop.addSource(screenOut);
  TerminalBackend backend(
      screen, clock, terminalKindFor(term ? term : ""),
      [&](std::string_view bytes) { screenOut.write(bytes); }, [&] { return screenOut.flush(); });
  backend.resize(terminalSize(STDOUT_FILENO));
  TtyKeyboard keyboard(STDIN_FILENO, clock);
  keyboard.setReplyHandler([&](std::string_view reply) { backend.takeReply(reply); });
  // Asked only after the reply handler is set, so that the terminal's answer, which arrives
  // through the keyboard input, has somewhere to go.
  backend.askAttributes();
  AlsaOutput speaker(clock);
  loop.addSource(speaker);
  TerminalSound sound(backend, speaker);
  Console console(screen, keyboard, sound, loop);
  console.setDisplay(&backend);
  loop.addSource(keyboard);
  // Brings the screen up to date before the loop sleeps; otherwise the latest output could stay
  // unseen while the program waits.
  loop.setBeforeBlocking([&] { backend.refresh(true); });
  loop.setResizeHook([&] { backend.resize(terminalSize(STDOUT_FILENO)); });
  loop.setStopHooks([&] { guard.suspend(); },
                    [&] {
                      // The terminal is taken back first. Its size may have changed while the
                      // program was stopped, so that is read next, and the full redraw comes last
                      // because other programs may have written on the screen.
                      guard.resume();
                      backend.resize(terminalSize(STDOUT_FILENO));
                      backend.redrawAll();
                    });

  // Taken once as text, so the drive letter file, the printers and the modem keep the starting
  // directory even if the current one changes later.
  std::string startDir = std::filesystem::current_path().string();
  DosFileSystem files(startDir, startDir + "/zephlink.drv");
  LinuxPrinters printers(startDir);
  SocketConnector network;
  BuiltInModem modem(clock, network, startDir);
  // The callback holds the modem by reference, so the modem must be declared before the opener.
  PortOpener ports([&](const OpenSpec& spec) { return openBuiltInModem(modem, spec); });
  ReturningLineOpener lines(ports, clock);
  Platform platform{clock,
                    loop,
                    console,
                    files,
                    printers,
                    lines,
                    [&](const std::string& port) { return describePort(modem, port); },
                    &modem};
  Session session(platform);
  // Declared after the session because its callback writes the error log through it.
  TerminateGuard lastGuard(
      [&](ErrorCode code) { writeErrorLog(session, code, Location::TerminalLoop); });

  try {
    runProgram(session);
    backend.refresh(true);
    return {};
  } catch (const ProgramExit& e) {
    // Done while the backend still exists, so the last output reaches the screen on this way out
    // too.
    backend.refresh(true);
    return {e.status, e.message};
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Answered before run, so --help and --version work without a terminal.
  if (std::optional<int> status = answerCommandLine(argc, argv)) return *status;
  Outcome outcome = run();
  // By now run has returned and its terminal guard is destroyed, so the message lands on the
  // user's own screen.
  if (!outcome.message.empty()) std::fprintf(stderr, "zephlink: %s\n", outcome.message.c_str());
  return outcome.status;
}
