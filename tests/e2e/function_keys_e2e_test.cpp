// The real binary in a terminal: a function key revised with Alt-J is sent
// down the line by that key, and kept in the key file.

#include <gtest/gtest.h>

#include "keys/function_key_file.h"
#include "session/core/settings_file.h"
#include "support/e2e_terminal.h"
#include "support/pty_pair.h"
#include "support/temp_dir.h"

namespace zl::test {
namespace {

TEST(FunctionKeysE2e, AltJRevisesF1AndF1SendsIt) {
  TempDir dir;
  PtyPair line;
  SessionSettings settings;
  settings.value(kCommPort) = line.slavePath();
  dir.write("ra-comm.def", formatSettingsFile(settings));
  E2eTerminal terminal({dir.path()});
  ASSERT_TRUE(terminal.waitForText("═══ Proceed ...")) << terminal.screenText();
  ASSERT_EQ(line.read(1), "\r");  // the empty modem init

  terminal.send("\x1bj");
  ASSERT_TRUE(terminal.waitForText("Press:  R to revise Func-F assignments"))
      << terminal.screenText();
  terminal.send("r");
  ASSERT_TRUE(terminal.waitForText("Press Func. key to revise:")) << terminal.screenText();
  terminal.send("\x1bOP");  // F1
  ASSERT_TRUE(terminal.waitForText("New input string for Func-F 1:")) << terminal.screenText();
  terminal.send("ATDT555\r");
  ASSERT_TRUE(terminal.waitForText(" 1 = ATDT555")) << terminal.screenText();
  terminal.send("x");
  ASSERT_TRUE(terminal.waitFor([&] { return terminal.findRow("Function Key Directory") == 0; }))
      << terminal.screenText();

  terminal.send("\x1bOP");
  EXPECT_EQ(line.read(8), "ATDT555\r");
  EXPECT_EQ(dir.read("ra-comm.key").substr(kKeyRecordSize, kKeyRecordSize), keyRecord("ATDT555"));

  terminal.send("\x1bx");
  ASSERT_TRUE(terminal.waitForText("Do you want to do this (y/n)?")) << terminal.screenText();
  terminal.send("y");
  EXPECT_EQ(terminal.waitExit(), 0);
}

}  // namespace
}  // namespace zl::test
