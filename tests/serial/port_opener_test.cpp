/*
 * Checks where a port name leads: to the modem function handed to PortOpener, or to a terminal
 * opened by its path. One test compares the error numbers from an opener with a modem and one
 * without. The other passes bytes both ways through a SerialPort on a pseudo-terminal.
 */
#include "serial/port_opener.h"

#include <gtest/gtest.h>

#include "serial/serial_port.h"
#include "serial/step_waiter.h"
#include "serial/tty_device.h"
#include "support/fake_line.h"
#include "support/pty_pair.h"
#include "support/temp_dir.h"

namespace zl {
namespace {

using zl::TempDir;

// Gives 0 when the open succeeds; the port must end in its colon, since the parameters are
// appended directly.
int openError(PortOpener& opener, const std::string& port) {
  try {
    opener.open(parseOpenString(port + "1200,N,8,1"));
  } catch (const PlatformError& e) {
    return e.number();
  }
  return 0;
}

TEST(PortOpener, DispatchesByName) {
  TempDir locks;
  std::vector<std::string> modemOpens;
  test::FakeWire modem;
  PortOpener withModem(
      [&](const OpenSpec& spec) {
        modemOpens.push_back(spec.port);
        return std::make_unique<test::FakeLine>(modem);
      },
      locks.path());
  PortOpener withoutModem({}, locks.path());

  const struct {
    const char* port;
    int withModem;
    int withoutModem;
  } cases[] = {
      {"COM1:", 0, 68},
      {"COM4:", 0, 68},
      {"com2:", 0, 68},
      {"COM5:", 68, 68},
      {"COM:", 68, 68},
      {"LPT1:", 68, 68},
      {"/nonexistent/tty:", 68, 68},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.port);
    EXPECT_EQ(openError(withModem, c.port), c.withModem);
    EXPECT_EQ(openError(withoutModem, c.port), c.withoutModem);
  }
  // Three entries show that the refused names never reached the modem function, and that "com2:"
  // arrives with its case and colon kept.
  EXPECT_EQ(modemOpens, (std::vector<std::string>{"COM1:", "COM4:", "com2:"}));
}

// The pieces together: the program's port over a pseudo-terminal.
TEST(PortOpener, SerialPortRunsOverATty) {
  test::PtyPair pty;
  TempDir locks;
  PortOpener opener({}, locks.path());
  test::StepWaiter waiter;
  SerialPort port(opener, waiter);
  port.open(pty.slavePath() + ":2400,E,7,1,CS1000,DS1000,CD1000");
  EXPECT_TRUE(port.carrierPresent());
  EXPECT_EQ(waiter.now, Duration{});  // the lines were up: no wait
  port.writeLine("ATZ");
  EXPECT_EQ(pty.read(4), "ATZ\r");
  // The read below has no timeout, so StepWaiter polls the real descriptor until these bytes
  // arrive.
  pty.write("OK\r\n");
  EXPECT_EQ(port.read(4), "OK\r\n");
}

}  // namespace
}  // namespace zl
