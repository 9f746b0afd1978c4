// The real binary and its serial device: held by another program, and gone
// away while it runs (its pseudo-terminal pair ends, as when a USB adapter is
// unplugged) and back (a new pair behind the same link, as /dev/serial/by-id
// names an adapter plugged in again).

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "serial/uucp_lock.h"
#include "session/core/settings_file.h"
#include "support/e2e_terminal.h"
#include "support/modemsim_process.h"
#include "support/pty_pair.h"
#include "support/temp_dir.h"

namespace zl::test {
namespace {

TEST(LineDeviceE2e, ALockedDeviceNamesItsHolder) {
  if (::access(UucpLock::kDefaultDirectory, W_OK) != 0) GTEST_SKIP() << "no lock directory";
  TempDir dir;
  PtyPair line;
  UucpLock held(line.slavePath(), line.slavePath(), UucpLock::kDefaultDirectory);
  SessionSettings settings;
  settings.value(kCommPort) = line.slavePath();
  dir.write("ra-comm.def", formatSettingsFile(settings));
  E2eTerminal terminal(E2eTerminal::Options{dir.path()});
  EXPECT_EQ(terminal.waitExit(), 1);
  // The message wraps at the terminal's edge, where a row's trailing blank
  // is lost: the words are compared without their blanks.
  auto unspaced = [](std::string text) {
    std::erase(text, ' ');
    return text;
  };
  std::string holder = "is locked by process " + std::to_string(::getpid()) + " (zl_tests)).";
  EXPECT_NE(unspaced(terminal.row(1) + terminal.row(2)).find(unspaced(line.slavePath() + holder)),
            std::string::npos)
      << terminal.screenText();
}

TEST(LineDeviceE2e, ReportedTheProgramGoesOnAndTheDeviceIsOpenedAgainWithItsLock) {
  TempDir dir;
  // A name of its own: the lock in the system's lock directory is named
  // after it, and another run of the tests may hold its own at the same time.
  const std::string link = dir.at("tty" + std::filesystem::path(dir.path()).filename().string());
  auto pointLinkTo = [&](const PtyPair& pair) {
    std::filesystem::remove(link);
    std::filesystem::create_symlink(pair.slavePath(), link);
  };
  const std::string lock =
      std::string(UucpLock::kDefaultDirectory) + "/" + UucpLock::fileName(link);
  const bool locking = ::access(UucpLock::kDefaultDirectory, W_OK) == 0;

  auto first = std::make_unique<PtyPair>();
  pointLinkTo(*first);
  SessionSettings settings;
  settings.value(kCommPort) = link;
  dir.write("ra-comm.def", formatSettingsFile(settings));
  E2eTerminal terminal(E2eTerminal::Options{dir.path()});
  ASSERT_TRUE(terminal.waitForText("═══ Proceed ...")) << terminal.screenText();
  EXPECT_EQ(first->read(1), "\r");  // the empty modem init
  if (locking) {
    EXPECT_TRUE(std::filesystem::exists(lock));
  }

  first->hangUp();
  first.reset();
  ASSERT_TRUE(terminal.waitForText("is gone; waiting for it ...")) << terminal.screenText();
  EXPECT_NE(terminal.findRow("═══ The serial device " + link + " is gone; waiting for it ..."), 0);
  // The line is let go, its lock with it; keys are served meanwhile.
  if (locking) {
    EXPECT_FALSE(std::filesystem::exists(lock));
  }
  terminal.send(
      "\x1b"
      "t");  // Alt-T: the notice box
  EXPECT_TRUE(terminal.waitForText("Press Home for the command summary")) << terminal.screenText();

  PtyPair second;
  pointLinkTo(second);
  ASSERT_TRUE(terminal.waitForText("═══ The serial device " + link + " is back"))
      << terminal.screenText();
  if (locking) {
    EXPECT_TRUE(std::filesystem::exists(lock));
  }
  second.write("hello from the far end\r\n");
  EXPECT_TRUE(terminal.waitForText("hello from the far end")) << terminal.screenText();
  terminal.send("k");
  EXPECT_EQ(second.read(1), "k");

  // Gone again: Alt-X still leaves, and the terminal is restored.
  second.hangUp();
  EXPECT_TRUE(terminal.waitFor([&] {
    int rows = 0;
    for (int r = 1; r <= 25; ++r) rows += terminal.row(r).find("is gone") != std::string::npos;
    return rows == 2;
  })) << terminal.screenText();
  terminal.send("\x1bx");
  ASSERT_TRUE(terminal.waitForText("Do you want to do this (y/n)?")) << terminal.screenText();
  terminal.send("y");
  EXPECT_EQ(terminal.waitExit(), 0);
  EXPECT_FALSE(terminal.altScreen());
  EXPECT_TRUE(terminal.ptySettings().c_lflag & ECHO);
}

// The process that holds the pair ends (a modem simulator here, as a USB
// adapter is pulled): the program tells it once and runs on.
TEST(LineDeviceE2e, TheHolderOfThePairEnds) {
  TempDir dir;
  auto sim = std::make_unique<ModemSimProcess>("BUSY");
  SessionSettings settings;
  const std::string path = sim->path();
  settings.value(kCommPort) = path;
  dir.write("ra-comm.def", formatSettingsFile(settings));
  E2eTerminal terminal(E2eTerminal::Options{dir.path()});
  ASSERT_TRUE(terminal.waitForText("═══ Proceed ...")) << terminal.screenText();
  sim.reset();
  EXPECT_TRUE(terminal.waitForText("═══ The serial device " + path + " is gone"))
      << terminal.screenText();
  terminal.send("\x1bx");
  ASSERT_TRUE(terminal.waitForText("Do you want to do this (y/n)?")) << terminal.screenText();
  terminal.send("y");
  EXPECT_EQ(terminal.waitExit(), 0);
  EXPECT_FALSE(terminal.altScreen());
}

}  // namespace
}  // namespace zl::test
