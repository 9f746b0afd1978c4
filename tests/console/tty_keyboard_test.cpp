/*
 * Feeds bytes through a pipe in place of the terminal and lets the real event loop poll the
 * keyboard, which turns them into keys, terminal replies or the end of the program. Time comes
 * from a virtual clock, so the wait after a lone Esc takes no real time.
 */
#include "console/tty_keyboard.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/linux_event_loop.h"
#include "platform/program_exit.h"
#include "support/virtual_clock.h"

namespace zl {
namespace {

class TtyKeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(pipe(fds), 0);
    // Built here and not with the other members, because it needs the read end of the pipe.
    keyboard.emplace(fds[0], clock);
    loop.addSource(*keyboard);
  }
  void TearDown() override {
    close(fds[0]);
    if (fds[1] >= 0) close(fds[1]);
  }
  void type(std::string_view bytes) {
    ASSERT_EQ(write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  int fds[2] = {-1, -1};
  test::VirtualClock clock;
  LinuxEventLoop loop{clock};
  std::optional<TtyKeyboard> keyboard;
};

TEST_F(TtyKeyboardTest, KeysTypedEndAWaitForKeys) {
  type("\x1b[Aq");
  // No time limit, so the wait can end only through the typed keys. The first three bytes make one
  // key, Up.
  loop.waitInput(std::nullopt, kKeyInput);
  EXPECT_EQ(keyboard->readyInput(), kKeyInput);
  EXPECT_EQ(keyboard->nextKey(), extendedKey(scan::kUp));
  EXPECT_EQ(keyboard->nextKey(), Key('q'));
  EXPECT_FALSE(keyboard->hasKey());
  EXPECT_EQ(keyboard->readyInput(), 0u);
}

TEST_F(TtyKeyboardTest, LoneEscIsTimedThroughThePoll) {
  type("\x1b");
  loop.waitInput(Duration::zero(), kKeyInput);
  EXPECT_FALSE(keyboard->hasKey());

  PollSet set;
  keyboard->preparePoll(set);
  // Esc may begin a longer sequence, so it is held back, and the poll is asked to wake when its
  // timeout ends.
  EXPECT_EQ(set.wakeTime(), clock.monotonic() + KeyboardDecoder::kEscapeTimeout);

  clock.advance(KeyboardDecoder::kEscapeTimeout);
  loop.waitInput(Duration::zero(), kKeyInput);
  EXPECT_EQ(keyboard->nextKey(), Key('\x1b'));
}

TEST_F(TtyKeyboardTest, TerminalRepliesGoToTheirHandler) {
  std::vector<std::string> replies;
  keyboard->setReplyHandler([&](std::string_view r) { replies.emplace_back(r); });
  type("\x1b[?62;4cz");
  loop.waitInput(std::nullopt, kKeyInput);
  EXPECT_EQ(replies, std::vector<std::string>{"\x1b[?62;4c"});
  EXPECT_EQ(keyboard->nextKey(), Key('z'));
}

TEST_F(TtyKeyboardTest, TerminalGoneEndsTheProgram) {
  close(fds[1]);
  // Keeps TearDown from closing the descriptor a second time.
  fds[1] = -1;
  try {
    loop.waitInput(std::nullopt, kKeyInput);
    ADD_FAILURE() << "no exit";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.status, 129);
  }
}

}  // namespace
}  // namespace zl
