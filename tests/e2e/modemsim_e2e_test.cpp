// The real zephlink binary with zl-modemsim as the modem on its serial line.

#include <gtest/gtest.h>

#include "session/core/settings_file.h"
#include "support/e2e_terminal.h"
#include "support/loopback_server.h"
#include "support/modemsim_process.h"
#include "support/temp_dir.h"

namespace zl::test {
namespace {

TEST(ModemSimE2e, TheProgramDialsThroughItAndItsReopenOfThePortEndsTheCall) {
  LoopbackServer board;
  ModemSimProcess sim("BUSY, CONNECT 2400 relay " + std::to_string(board.port()));
  TempDir dir;
  SessionSettings settings;
  settings.value(kCommPort) = sim.path();
  dir.write("ra-comm.def", formatSettingsFile(settings));
  E2eTerminal terminal(E2eTerminal::Options{dir.path()});
  ASSERT_TRUE(terminal.waitForText("═══ Proceed ...")) << terminal.screenText();

  terminal.send("ATDT5551212\r");
  EXPECT_TRUE(terminal.waitForText("BUSY")) << terminal.screenText();
  terminal.send("ATDT5551212\r");
  EXPECT_TRUE(terminal.waitForText("CONNECT 2400")) << terminal.screenText();
  ASSERT_TRUE(pollUntil({&board}, [&] { return board.hasClient(); }));
  board.send("Welcome to the board");
  EXPECT_TRUE(terminal.waitForText("Welcome to the board")) << terminal.screenText();

  // Alt-P F closes and reopens the port at once: the modem sees DTR drop.
  terminal.send("\x1bp");
  ASSERT_TRUE(terminal.waitForText("Choose:")) << terminal.screenText();
  terminal.send("f");
  ASSERT_TRUE(terminal.waitForText("Parameters reset to:")) << terminal.screenText();
  EXPECT_TRUE(pollUntil({&board}, [&] { return board.clientClosed(); }));
  EXPECT_NE(sim.stop().find("line closed: the call ends"), std::string::npos);
}

}  // namespace
}  // namespace zl::test
