#include "support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>
#include <utility>

extern char** environ;

namespace zl::test {

namespace {

// The spawn attributes and file actions, released however start-up ends.
struct SpawnSetup {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;

  explicit SpawnSetup(const ChildStdio& stdio) {
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    if (!stdio.workingDirectory.empty()) {
      posix_spawn_file_actions_addchdir_np(&actions, stdio.workingDirectory.c_str());
    }
    if (!stdio.terminal.empty()) {
      posix_spawn_file_actions_addopen(&actions, 0, stdio.terminal.c_str(), O_RDWR | O_NOCTTY, 0);
      posix_spawn_file_actions_adddup2(&actions, 0, 1);
    } else if (stdio.stdoutFd >= 0) {
      posix_spawn_file_actions_adddup2(&actions, stdio.stdoutFd, 1);
    }
    if (!stdio.stderrFile.empty()) {
      posix_spawn_file_actions_addopen(&actions, 2, stdio.stderrFile.c_str(),
                                       O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    // Only the three standard descriptors pass to the child: a copy of a
    // test's pty master or pipe end would keep it from seeing a hang-up.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    // A session of its own keeps the test's terminal signals away from the
    // child; an empty mask and default actions undo what the test set.
    sigset_t none;
    sigemptyset(&none);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
  }
};

int statusCode(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + WTERMSIG(status);
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const ChildStdio& stdio) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  SpawnSetup setup(stdio);
  const int err =
      posix_spawnp(&pid_, args[0], &setup.actions, &setup.attributes, args.data(), environ);
  if (err != 0) {
    pid_ = -1;
    throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(err));
  }
  pidFd_ = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      pidFd_(std::exchange(other.pidFd_, -1)),
      status_(other.status_) {}

ChildProcess::~ChildProcess() {
  if (running()) {
    signal(SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  if (pidFd_ >= 0) close(pidFd_);
}

void ChildProcess::signal(int sig) const {
  if (running()) kill(pid_, sig);
}

std::optional<int> ChildProcess::waitExit(std::chrono::milliseconds cap) {
  if (!running()) return status_;
  pollfd p{pidFd_, POLLIN, 0};
  if (poll(&p, 1, static_cast<int>(cap.count())) > 0) {
    int status = 0;
    if (waitpid(pid_, &status, 0) == pid_) status_ = statusCode(status);
  }
  return status_;
}

}  // namespace zl::test
