#include "console/terminal_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>

#include "console/terminal_backend.h"
#include "support/pty_pair.h"
#include "support/virtual_clock.h"

namespace zl {
namespace {

// The user's terminal stops reading: writing never blocks, and what it did
// not take goes, in order, as the poll finds it writable again.
TEST(TerminalWriter, QueuesWhatTheTerminalDoesNotTakeAndSendsItLater) {
  test::PtyPair terminal;
  int fd = ::open(terminal.slavePath().c_str(), O_WRONLY | O_NOCTTY);
  ASSERT_GE(fd, 0);
  std::string data;
  for (int i = 0; data.size() < (1u << 20); ++i) data += std::to_string(i) + ' ';
  {
    TerminalWriter writer(fd);
    writer.write(data);
    ASSERT_GT(writer.unsent(), 0u);
    EXPECT_FALSE(writer.flush());
    std::string got;
    while (got.size() < data.size()) {
      PollSet set;
      writer.preparePoll(set);
      int far = set.add(terminal.master(), POLLIN);
      ASSERT_GT(::poll(set.fds().data(), set.fds().size(), 5000), 0);
      char buf[4096];
      if (set.revents(far) & POLLIN) {
        ssize_t n = ::read(terminal.master(), buf, sizeof buf);
        if (n > 0) got.append(buf, static_cast<std::size_t>(n));
      }
      writer.afterPoll(set);
    }
    EXPECT_TRUE(got == data);
    EXPECT_EQ(writer.unsent(), 0u);
  }
  // The shared descriptor was left blocking, as the shell expects it.
  EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
  ::close(fd);
}

// While the terminal has not taken the last refresh, the next ones wait and
// then go as one, with the latest screen; bells rung meanwhile sound once.
TEST(TerminalWriter, TheBackEndSendsNoRefreshWhileTheLastOneWaits) {
  ScreenModel model;
  test::VirtualClock clock;
  std::string out;
  bool taken = true;
  TerminalBackend backend(
      model, clock, TerminalKind::Xterm, [&](std::string_view b) { out += b; },
      [&] { return taken; });
  backend.resize(TerminalSize{80, 25});
  backend.refresh(true);
  out.clear();
  taken = false;
  model.set(1, 1, Cell{'A', 0x07});
  backend.refresh(true);
  backend.bell();
  backend.bell();
  model.set(1, 2, Cell{'B', 0x07});
  backend.refresh(true);
  EXPECT_EQ(out, "");
  taken = true;
  backend.refresh(true);
  EXPECT_EQ(std::count(out.begin(), out.end(), '\a'), 1);
  EXPECT_NE(out.find("AB"), std::string::npos) << out;
}

}  // namespace
}  // namespace zl
