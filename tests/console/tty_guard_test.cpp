/*
 * Runs the guards on a real pseudo-terminal and judges them from outside: by the settings read
 * back from the slave, the bytes arriving at the master, and how the process ends. The fixture
 * saves the first settings in `original`, and expectRestored() compares against them. Crashes and
 * std::terminate end the process, so they happen in forked children that share the slave, and the
 * parent checks what they leave behind.
 */
#include "console/tty_guard.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <exception>
#include <functional>
#include <stdexcept>
#include <string>

#include "platform/host_file.h"
#include "support/temp_dir.h"

namespace zl {
namespace {

constexpr std::string_view kEnter = "\x1b[?1049h";
// Leaves the alternate screen first, so that the attribute reset and the visible cursor apply to
// the screen the user returns to.
constexpr std::string_view kLeave = "\x1b[?1049l\x1b[0m\x1b[?25h";

class PtyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(tcgetattr(slave, &original), 0);
    // Both flags have to be on at the start, or finding them off later would not show that the
    // guard cleared them.
    ASSERT_TRUE(original.c_lflag & ECHO);
    ASSERT_TRUE(original.c_lflag & ICANON);
  }
  void TearDown() override {
    close(master);
    close(slave);
  }

  // Reads what the terminal was sent until `done` holds for it (bounded wait
  // for the pty, not a timing).
  std::string readUntil(const std::function<bool(const std::string&)>& done) {
    // Everything read so far is passed to `done`, so a sequence split between two reads is still
    // found. On a timeout or a closed terminal the text so far is returned, and the caller has to
    // check it.
    std::string got;
    while (!done(got)) {
      pollfd p{master, POLLIN, 0};
      if (poll(&p, 1, 10000) <= 0) break;
      char buf[256];
      ssize_t n = read(master, buf, sizeof buf);
      if (n <= 0) break;
      got.append(buf, static_cast<std::size_t>(n));
    }
    return got;
  }
  std::string readUntil(std::string_view want) {
    return readUntil([&](const std::string& got) { return got.find(want) != std::string::npos; });
  }

  // Compares the flag words and VMIN one by one instead of the whole structure, whose padding
  // could differ.
  void expectRestored() {
    termios now;
    ASSERT_EQ(tcgetattr(slave, &now), 0);
    EXPECT_EQ(now.c_iflag, original.c_iflag);
    EXPECT_EQ(now.c_oflag, original.c_oflag);
    EXPECT_EQ(now.c_lflag, original.c_lflag);
    EXPECT_EQ(now.c_cflag, original.c_cflag);
    EXPECT_EQ(now.c_cc[VMIN], original.c_cc[VMIN]);
  }

  int master = -1;
  int slave = -1;
  termios original{};
};

TEST_F(PtyTest, RawModeOnTheAlternateScreenUntilDestroyed) {
  {
    TtyGuard guard(slave, slave);
    ASSERT_TRUE(guard.active());
    termios raw;
    ASSERT_EQ(tcgetattr(slave, &raw), 0);
    EXPECT_FALSE(raw.c_lflag & (ECHO | ICANON | ISIG | IEXTEN));
    EXPECT_FALSE(raw.c_iflag & (IXON | ICRNL | ISTRIP));
    EXPECT_EQ(raw.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_FALSE(raw.c_cflag & PARENB);
    EXPECT_EQ(raw.c_cc[VMIN], 1);
    // Compared for equality, not searched for, so anything else sent along with the switch would
    // fail.
    EXPECT_EQ(readUntil(kEnter), kEnter);
  }
  EXPECT_EQ(readUntil(kLeave), kLeave);
  expectRestored();
}

TEST_F(PtyTest, SuspendRestoresAndResumeKeepsWhatTheUserChangedMeanwhile) {
  {
    TtyGuard guard(slave, slave);
    ASSERT_TRUE(guard.active());
    // Takes the entering sequence off the master, so that the next read starts with what suspend()
    // sends.
    readUntil(kEnter);
    guard.suspend();
    EXPECT_EQ(readUntil(kLeave), kLeave);
    expectRestored();
    ASSERT_TRUE(original.c_lflag & ECHOCTL);
    // Changing `original` also changes what expectRestored() demands at the end: the guard has to
    // put back the settings found at resume(), not those from its construction.
    original.c_lflag &= ~ECHOCTL;  // as "stty -echoctl" at the shell
    ASSERT_EQ(tcsetattr(slave, TCSANOW, &original), 0);
    guard.resume();
    EXPECT_EQ(readUntil(kEnter), kEnter);
    termios raw;
    ASSERT_EQ(tcgetattr(slave, &raw), 0);
    EXPECT_FALSE(raw.c_lflag & (ECHO | ICANON | ISIG));
  }
  EXPECT_EQ(readUntil(kLeave), kLeave);
  expectRestored();
}

TEST_F(PtyTest, CrashRestoresTheTerminalAndStillEndsTheProgram) {
  for (int sig : {SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL}) {
    SCOPED_TRACE(sig);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child must never return into gtest, or the remaining tests would run twice. If the
    // signal does not end it, _exit(0) does, and the WIFSIGNALED check in the parent fails.
    if (child == 0) {
      rlimit noCore{0, 0};
      setrlimit(RLIMIT_CORE, &noCore);
      TtyGuard guard(slave, slave);
      raise(sig);
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), sig);
    // The child also sent the entering sequence, so the leaving one is searched for. The parent's
    // own slave descriptor keeps the pty open after the child has gone.
    std::string sent = readUntil(kLeave);
    EXPECT_NE(sent.find(kLeave), std::string::npos);
    expectRestored();
  }
}

TEST_F(PtyTest, TerminateRestoresTheTerminalOnceAndLeavesLastWords) {
  struct Case {
    const char* what;
    void (*fail)();
    const char* logged;  // the error code the last words were given
  } cases[] = {
      {"a platform error", [] { throw PlatformError(ErrorCode::DeviceIoError, "line hung up"); },
       "57"},
      {"another exception", [] { throw std::logic_error("bug"); }, "51"},
      {"no exception", [] {}, "51"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int log[2];
    ASSERT_EQ(pipe(log), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      rlimit noCore{0, 0};
      setrlimit(RLIMIT_CORE, &noCore);
      dup2(slave, STDERR_FILENO);  // the run-time's own report goes to the terminal too
      TtyGuard guard(slave, slave);
      TerminateGuard last([&](ErrorCode code) {
        std::string text = std::to_string(static_cast<int>(code)) + "\n";
        ssize_t ignored = write(log[1], text.data(), text.size());
        (void)ignored;
      });
      // An exception leaving the test body would be caught by gtest by default. Calling
      // std::terminate inside the handler keeps the exception current, so its kind can still be
      // told. The case without one reaches the call inside the try block.
      try {
        c.fail();
        std::terminate();
      } catch (...) {
        std::terminate();
      }
    }
    // With the parent's write end closed, the read from the pipe further down meets end of file,
    // not an endless wait, if the child logged nothing.
    close(log[1]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGABRT);
    // The run-time's report of the exception comes last, on the restored screen.
    std::string sent = readUntil([](const std::string& got) {
      std::size_t report = got.find("terminate called");
      return report != std::string::npos && got.find('\n', report) != std::string::npos;
    });
    // Order matters: a report printed before the switch back would vanish with the alternate
    // screen. The second search makes sure the leaving sequence was sent just once.
    std::size_t leave = sent.find(kLeave);
    ASSERT_NE(leave, std::string::npos) << sent;
    EXPECT_LT(leave, sent.find("terminate called"));
    EXPECT_EQ(sent.find(kLeave, leave + 1), std::string::npos) << "restored twice";
    expectRestored();
    char got[8] = {};
    EXPECT_GT(read(log[0], got, sizeof got - 1), 0);
    EXPECT_EQ(std::string(got), std::string(c.logged) + "\n");
    close(log[0]);
  }
}

// A crash or std::terminate ends the program with a capture's last bytes
// still in the file's write buffer: they reach the disk before it ends.
TEST_F(PtyTest, CrashAndTerminateWriteWhatFilesHold) {
  struct Case {
    const char* what;
    void (*end)();
  } cases[] = {
      {"a crash", [] { raise(SIGSEGV); }},
      {"std::terminate", [] { std::terminate(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      rlimit noCore{0, 0};
      setrlimit(RLIMIT_CORE, &noCore);
      dup2(slave, STDERR_FILENO);
      TtyGuard guard(slave, slave);
      TerminateGuard last([](ErrorCode) {});
      // Neither way of ending unwinds the stack, so the destructor of `capture` does not run and
      // cannot be what writes the nine and four bytes out.
      auto capture = HostFile::open(dir.at("CAP.TXT"), OpenMode::Append);
      capture->write("received ");
      capture->write("last");
      c.end();
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status));
    readUntil(kLeave);
    EXPECT_EQ(dir.read("CAP.TXT"), "received last");
  }
}

TEST(TtyGuard, DoesNothingWithoutATerminal) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  {
    TtyGuard guard(fds[0], fds[1]);
    EXPECT_FALSE(guard.active());
  }
  // Polled while the write end is still open, because closing it would report a hang-up and make
  // the result nonzero. By now the guard has been destroyed too, so this covers its whole life.
  pollfd p{fds[0], POLLIN, 0};
  EXPECT_EQ(poll(&p, 1, 0), 0);  // nothing was written
  close(fds[0]);
  close(fds[1]);
}

}  // namespace
}  // namespace zl
