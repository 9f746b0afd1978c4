// Locking of a serial device: the UUCP lock file and the flock, through
// TtyDevice on a pseudo-terminal.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "serial/tty_device.h"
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

int openError(const OpenSpec& spec, const std::string& lockDir) {
  try {
    TtyDevice device(spec, lockDir);
  } catch (const PlatformError& e) {
    return e.number();
  }
  return 0;
}

class UucpLockTest : public ::testing::Test {
 protected:
  OpenSpec spec() const { return parseOpenString(pty.slavePath() + ":1200,N,8,1"); }
  std::string lockFile() const {
    return locks.at("LCK.." + fs::path(pty.slavePath()).filename().string());
  }

  PtyPair pty;
  TempDir locks;
};

TEST_F(UucpLockTest, LockFileHoldsOurPidWhileOpen) {
  {
    TtyDevice device(spec(), locks.path());
    EXPECT_EQ(contents(lockFile()), hdbPid(getpid()));
  }
  EXPECT_FALSE(fs::exists(lockFile()));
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
  put(lockFile(), hdbPid(getppid()));
  EXPECT_EQ(openError(spec(), locks.path()), 68);
  EXPECT_EQ(contents(lockFile()), hdbPid(getppid()));
}

TEST_F(UucpLockTest, LockNamesTheRealDevice) {
  fs::create_symlink(pty.slavePath(), locks.at("modem"));
  TtyDevice device(parseOpenString(locks.at("modem") + ":1200,N,8,1"), locks.path());
  EXPECT_EQ(device.path(), fs::canonical(pty.slavePath()).string());
  EXPECT_TRUE(fs::exists(lockFile()));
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
