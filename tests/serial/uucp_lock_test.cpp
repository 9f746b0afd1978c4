// Locking of a serial device: the UUCP lock file and the flock, through
// TtyDevice on a pseudo-terminal.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "serial/tty_device.h"
#include "support/child_process.h"
#include "support/pty_pair.h"
#include "support/temp_dir.h"

namespace zl {
namespace {

using test::PtyPair;
using zl::TempDir;
namespace fs = std::filesystem;

std::string hdbPid(long pid) {
  char text[16];
  std::snprintf(text, sizeof text, "%10ld\n", pid);
  return text;
}

std::string contents(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void put(const std::string& path, const std::string& text) {
  std::ofstream(path) << text;
}

// A pid that no process has any longer.
long deadPid() {
  pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

int openError(const OpenSpec& spec, const std::string& lockDir, std::string* text = nullptr) {
  try {
    TtyDevice device(spec, lockDir);
  } catch (const PlatformError& e) {
    if (text) *text = e.what();
    return e.number();
  }
  return 0;
}

TEST(UucpLockName, IsTheNameBelowDevOrTheLastPart) {
  struct Case {
    const char* path;
    const char* file;
  } cases[] = {
      {"/dev/ttyFAKE0", "LCK..ttyFAKE0"},
      {"/dev/pts/3", "LCK..pts_3"},
      {"/dev/serial/by-id/usb-FTDI_A-if00-port0", "LCK..serial_by-id_usb-FTDI_A-if00-port0"},
      {"/home/ann/modem", "LCK..modem"},
  };
  for (const Case& c : cases) EXPECT_EQ(UucpLock::fileName(c.path), c.file) << c.path;
}

class UucpLockTest : public ::testing::Test {
 protected:
  OpenSpec spec(const std::string& path) const { return parseOpenString(path + ":1200,N,8,1"); }
  OpenSpec spec() const { return spec(pty.slavePath()); }
  // The pseudo-terminal /dev/pts/N is locked as minicom locks it.
  std::string lockFile() const {
    return locks.at("LCK..pts_" + fs::path(pty.slavePath()).filename().string());
  }
  std::vector<std::string> lockDirectory() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(locks.path()))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  PtyPair pty;
  TempDir locks;
};

TEST_F(UucpLockTest, LockFileHoldsOurPidWhileOpen) {
  {
    TtyDevice device(spec(), locks.path());
    EXPECT_EQ(contents(lockFile()), hdbPid(getpid()));
    EXPECT_EQ(lockDirectory(), std::vector{fs::path(lockFile()).filename().string()});
  }
  EXPECT_TRUE(lockDirectory().empty());
}

TEST_F(UucpLockTest, SecondOpenIsRefusedWhileTheFirstLives) {
  // With a lock directory the lock file refuses it; without one the flock.
  for (std::string lockDir : {locks.path(), locks.at("missing")}) {
    SCOPED_TRACE(lockDir);
    {
      TtyDevice first(spec(), lockDir);
      EXPECT_EQ(openError(spec(), lockDir), 68);
      EXPECT_EQ(openError(spec(), locks.at("other")), 68);
    }
    EXPECT_EQ(openError(spec(), lockDir), 0);
  }
}

TEST_F(UucpLockTest, StaleLockIsTakenOver) {
  for (const std::string& stale : {hdbPid(deadPid()), std::string("garbage\n"), std::string()}) {
    SCOPED_TRACE(stale);
    put(lockFile(), stale);
    TtyDevice device(spec(), locks.path());
    EXPECT_EQ(contents(lockFile()), hdbPid(getpid()));
  }
}

TEST_F(UucpLockTest, LiveLockIsRefusedAndLeftAlone) {
  test::ChildProcess holder({"sleep", "60"}, {});
  std::string text;
  put(lockFile(), hdbPid(holder.pid()));
  EXPECT_EQ(openError(spec(), locks.path(), &text), 68);
  EXPECT_TRUE(text.ends_with(pty.slavePath() + " is locked by process " +
                             std::to_string(holder.pid()) + " (sleep)"))
      << text;
  EXPECT_EQ(contents(lockFile()), hdbPid(holder.pid()));
}

// A link is locked under its own name and the device's, so that a program
// naming the line either way collides with it.
TEST_F(UucpLockTest, LinkIsLockedUnderBothNames) {
  const std::string link = locks.at("modem");
  fs::create_symlink(pty.slavePath(), link);
  const std::string linkLock = locks.at("LCK..modem");
  {
    TtyDevice device(spec(link), locks.path());
    EXPECT_EQ(device.path(), fs::canonical(pty.slavePath()).string());
    EXPECT_EQ(contents(linkLock), hdbPid(getpid()));
    EXPECT_EQ(contents(lockFile()), hdbPid(getpid()));
    EXPECT_EQ(lockDirectory().size(), 3u);  // the two locks and the link
  }
  EXPECT_EQ(lockDirectory(), std::vector<std::string>{"modem"});

  // Held by another under either name, the line is refused by the link, and
  // nothing of ours is left behind.
  test::ChildProcess holder({"sleep", "60"}, {});
  for (const std::string& held : {linkLock, lockFile()}) {
    SCOPED_TRACE(held);
    put(held, hdbPid(holder.pid()));
    EXPECT_EQ(openError(spec(link), locks.path()), 68);
    EXPECT_EQ(lockDirectory().size(), 2u);
    fs::remove(held);
  }
}

TEST_F(UucpLockTest, DeviceThatIsNotThereGivesError68) {
  put(locks.at("plain"), "not a tty");
  for (const char* name : {"missing", "plain"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(openError(parseOpenString(locks.at(name) + ":1200,N,8,1"), locks.path()), 68);
    EXPECT_FALSE(fs::exists(locks.at(std::string("LCK..") + name)));
  }
}

}  // namespace
}  // namespace zl
