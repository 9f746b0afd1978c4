// The real zephlink binary in a pseudo-terminal, its line on another one.

#include <gtest/gtest.h>
#include <signal.h>

#include "session/core/settings_file.h"
#include "support/e2e_terminal.h"
#include "support/pty_pair.h"
#include "support/temp_dir.h"

namespace zl::test {
namespace {

// Each test runs the binary in a pseudo-terminal with its serial line on a second one, and checks
// both ends: the screen and the termios flags through the terminal, the transmitted bytes through
// the line. start() comes first, because the terminal is null until then; it writes the settings
// file naming the line before the launch and returns once the program is ready for keys. leave()
// answers the exit question and expects status 0, so checks placed after it see what the program
// left behind.
class Program : public ::testing::Test {
 protected:
  void start(const std::string& term = "xterm-256color", bool asJob = false) {
    SessionSettings settings;
    settings.value(kCommPort) = line.slavePath();
    dir.write("ra-comm.def", formatSettingsFile(settings));
    E2eTerminal::Options options{dir.path(), term};
    options.asJob = asJob;
    terminal = std::make_unique<E2eTerminal>(options);
    ASSERT_TRUE(terminal->waitForText("═══ Proceed ...")) << terminal->screenText();
  }
  void leave() {
    terminal->send("\x1bx");
    ASSERT_TRUE(terminal->waitForText("Do you want to do this (y/n)?")) << terminal->screenText();
    terminal->send("y");
    EXPECT_EQ(terminal->waitExit(), 0);
  }

  // Destroyed in reverse order: the terminal goes first, before the line and the directory its
  // program uses.
  TempDir dir;
  PtyPair line;
  std::unique_ptr<E2eTerminal> terminal;
};

TEST_F(Program, StartsShowsItsScreenAndLeavesWithTheTerminalRestored) {
  start();
  EXPECT_EQ(terminal->row(20), "═══ Proceed ...");
  EXPECT_NE(terminal->findRow("Z E P H - L I N K"), 0);
  EXPECT_TRUE(terminal->altScreen());
  EXPECT_EQ(line.read(1), "\r");  // the empty modem init
  leave();
  EXPECT_FALSE(terminal->altScreen());
  EXPECT_TRUE(terminal->cursorVisible());
  // Read after the exit, so these are the settings left on the pty for whatever uses it next.
  termios t = terminal->ptySettings();
  EXPECT_TRUE(t.c_lflag & ICANON);
  EXPECT_TRUE(t.c_lflag & ECHO);
  EXPECT_TRUE(t.c_lflag & ISIG);
}

TEST_F(Program, TerminalComesBackAfterSigterm) {
  start();
  kill(terminal->pid(), SIGTERM);
  EXPECT_NE(terminal->waitExit(), -1);
  EXPECT_FALSE(terminal->altScreen());
  termios t = terminal->ptySettings();
  EXPECT_TRUE(t.c_lflag & ICANON);
  EXPECT_TRUE(t.c_lflag & ECHO);
}

TEST_F(Program, StopRestoresTheTerminalAndContinueRedrawsTheScreenInRawMode) {
  start("xterm-256color", true);
  // Takes the modem init off the line, so that the read of five bytes further down gets exactly
  // the typed word.
  ASSERT_EQ(line.read(1), "\r");
  // Split in two because a hex escape takes in each hex digit after it: with the e attached, the
  // escape would be 0x1be instead of ESC and e.
  terminal->send(
      "\x1b"
      "e");  // something on the screen besides the banner
  ASSERT_TRUE(terminal->waitForText("═══ Echo On ═══")) << terminal->screenText();
  const std::string shown = terminal->screenText();
  const int row = terminal->cursorRow(), col = terminal->cursorCol();
  const std::string colours = terminal->colours(20, 1);
  ASSERT_EQ(colours, "7/0");

  kill(terminal->pid(), SIGTSTP);
  // Waits for both: the stop and the output that leaves the alternate screen reach the test
  // separately.
  ASSERT_TRUE(terminal->waitFor([&] { return terminal->stopped() && !terminal->altScreen(); }))
      << "stopped: " << terminal->stopped();
  EXPECT_TRUE(terminal->cursorVisible());
  termios cooked = terminal->ptySettings();
  EXPECT_TRUE(cooked.c_lflag & ICANON);
  EXPECT_TRUE(cooked.c_lflag & ECHO);
  EXPECT_TRUE(cooked.c_lflag & ISIG);

  kill(terminal->pid(), SIGCONT);
  // The alternate screen comes back before the redraw is complete, so the wait also compares the
  // whole text with the copy taken before the stop.
  ASSERT_TRUE(terminal->waitFor([&] {
    return terminal->altScreen() && terminal->screenText() == shown;
  })) << terminal->screenText();
  EXPECT_EQ(terminal->cursorRow(), row);
  EXPECT_EQ(terminal->cursorCol(), col);
  EXPECT_EQ(terminal->colours(20, 1), colours);
  termios raw = terminal->ptySettings();
  // The masked value is zero only when all three flags are off.
  EXPECT_FALSE(raw.c_lflag & (ICANON | ECHO | ISIG));
  terminal->send("typed");
  EXPECT_EQ(line.read(5), "typed");
  leave();
  EXPECT_FALSE(terminal->altScreen());
  EXPECT_TRUE(terminal->ptySettings().c_lflag & ECHO);
}

TEST_F(Program, TypedKeysGoToTheLineAndReceivedTextComesToTheScreen) {
  start();
  line.read(1);
  terminal->send("hello");
  EXPECT_EQ(line.read(5), "hello");
  line.write("from the remote\r\n");
  EXPECT_TRUE(terminal->waitForText("from the remote")) << terminal->screenText();
  leave();
}

// The user's terminal stops reading (a stalled link): the program goes on
// taking what the line brings, and the screen catches up once the terminal
// reads again. The line's write gives up when the line stays full.
TEST_F(Program, ATerminalThatStopsReadingDoesNotStopTheLine) {
  start();
  line.read(1);
  std::string text;
  // Builds at least 1 MiB of coloured lines. The colour runs through 31 to 37: i = 0 gives 31, i =
  // 6 gives 37, i = 7 gives 31 again.
  for (int i = 0; text.size() < (1u << 20); ++i)
    text += "\x1b[3" + std::to_string(1 + i % 7) + "mline " + std::to_string(i) +
            " \x1b[1;44mof a long\x1b[0m text\r\n";
  // The marker goes last, so its appearance shows that the output got through to the end.
  ASSERT_NO_THROW(line.write(text + "THE END\r\n"));
  EXPECT_TRUE(terminal->waitForText("THE END")) << terminal->screenText();
  leave();
}

TEST_F(Program, HomeAndAltEFromXtermAndTmuxSequences) {
  struct Case {
    const char* term;
    const char* home;
  } cases[] = {{"xterm-256color", "\x1b[H"},
               {"xterm", "\x1bOH"},
               {"screen", "\x1b[1~"},
               {"tmux-256color", "\x1b[1~"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term);
    // Each round launches a new program on the same line and directory, after leave() has ended
    // the one before.
    start(c.term);
    terminal->send(c.home);
    ASSERT_TRUE(terminal->waitForText("ZEPH-LINK  COMMAND SUMMARY")) << terminal->screenText();
    int r = terminal->findRow("ZEPH-LINK  COMMAND SUMMARY");
    std::string row = terminal->row(r);
    std::string before = row.substr(0, row.find("│"));
    // Counts characters, not bytes: UTF-8 continuation bytes (10xxxxxx) are skipped, so a
    // three-byte box character adds one. Counting starts at 1, so 34 characters before the box
    // give column 35.
    int column = 1;
    for (unsigned char ch : before) column += (ch & 0xC0) != 0x80;
    EXPECT_EQ(column, 35);  // the box's left edge
    terminal->send(
        "\x1b"
        "e");
    EXPECT_TRUE(terminal->waitForText("═══ Echo On ═══")) << terminal->screenText();
    leave();
  }
}

}  // namespace
}  // namespace zl::test
