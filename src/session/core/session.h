#pragma once
// One Session holds the settings, the values derived from them, the running
// state, the channels and references to the platform services. Subsystems are
// functions over it; none keeps a copy of its state.

#include <functional>
#include <memory>
#include <string>

#include "console/console.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/printer.h"
#include "platform/waiter.h"
#include "serial/serial_port.h"
#include "session/core/settings.h"
#include "session/core/state.h"

namespace zl {

class BuiltInModem;

struct Platform {
  Clock& clock;
  Waiter& waiter;
  Console& console;
  FileSystem& files;
  Printers& printers;
  LineOpener& lines;
  // One line for the banner telling what a port name opens.
  std::function<std::string(const std::string& port)> describePort;
  // The built-in modem, when there is one: a telnet host is told the
  // emulation in force, and a call to a number of the phone book may bring
  // its own emulation.
  BuiltInModem* modem = nullptr;
};

class Session {
 public:
  explicit Session(Platform& platform);

  Platform& io;
  Console& con;
  SessionSettings settings;
  Derived derived;
  SessionState state;

  // Channel 1.
  SerialPort serial;
  // Channel 2: settings, function key and dump files.
  std::unique_ptr<File> scratch;
  // Channel 3: the printer while printer copy is on; the file being sent
  // keeps a channel of its own so that both work at once.
  std::unique_ptr<PrinterDevice> printer;
  std::unique_ptr<File> transmitChannel;
  // Channel 4: the capture file or the file received by XMODEM.
  std::unique_ptr<File> capture;

  void closeAllChannels();
};

}  // namespace zl
