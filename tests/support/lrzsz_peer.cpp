#include "support/lrzsz_peer.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace zl::test {

namespace {

void makeRaw(int fd) {
  termios t{};
  if (tcgetattr(fd, &t) != 0) return;
  cfmakeraw(&t);
  t.c_cflag |= CLOCAL | CREAD;
  tcsetattr(fd, TCSANOW, &t);
}

void setNonBlocking(int fd) {
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

std::vector<char*> argvOf(const std::vector<std::string>& args) {
  std::vector<char*> out;
  for (const std::string& a : args) out.push_back(const_cast<char*>(a.c_str()));
  out.push_back(nullptr);
  return out;
}

[[noreturn]] void fail(const std::string& what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

// Starts the line simulator and reads the two terminal paths it prints.
pid_t startLineSim(const std::vector<std::string>& options, std::string& pathA,
                   std::string& pathB) {
  std::vector<std::string> args{std::string(ZL_TOOLS_DIR) + "/zl-linesim"};
  args.insert(args.end(), options.begin(), options.end());
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) fail("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  pid_t pid = -1;
  auto argv = argvOf(args);
  int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  if (rc != 0) {
    close(pipeFds[0]);
    errno = rc;
    fail("spawn zl-linesim");
  }
  std::string text;
  auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::count(text.begin(), text.end(), '\n') < 2 &&
         std::chrono::steady_clock::now() < giveUp) {
    pollfd p{pipeFds[0], POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    std::array<char, 256> buf;
    ssize_t n = read(pipeFds[0], buf.data(), buf.size());
    if (n <= 0) break;
    text.append(buf.data(), static_cast<std::size_t>(n));
  }
  close(pipeFds[0]);
  std::size_t nl = text.find('\n');
  if (nl == std::string::npos || text.find('\n', nl + 1) == std::string::npos) {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    throw std::runtime_error("zl-linesim printed no paths");
  }
  pathA = text.substr(0, nl);
  pathB = text.substr(nl + 1, text.find('\n', nl + 1) - nl - 1);
  return pid;
}

}  // namespace

LrzszPeer::LrzszPeer(Rig& rig, const std::vector<std::string>& args, const std::string& dir,
                     std::optional<std::vector<std::string>> linesim)
    : rig_(rig) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  int slave = -1;
  std::string peerPath;
  if (linesim) {
    std::string pathA;
    linesim_ = startLineSim(*linesim, pathA, peerPath);
    fd_ = open(pathA.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) fail("open " + pathA);
    makeRaw(fd_);
    posix_spawn_file_actions_addopen(&actions, 0, peerPath.c_str(), O_RDWR | O_NOCTTY, 0);
  } else {
    if (openpty(&fd_, &slave, nullptr, nullptr, nullptr) != 0) fail("openpty");
    fcntl(fd_, F_SETFD, FD_CLOEXEC);
    makeRaw(slave);
    posix_spawn_file_actions_adddup2(&actions, slave, 0);
  }
  setNonBlocking(fd_);
  posix_spawn_file_actions_adddup2(&actions, 0, 1);
  std::string log = dir + "/lrzsz.log";
  posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
  auto argv = argvOf(args);
  int rc = posix_spawnp(&peer_, argv[0], &actions, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  if (slave >= 0) close(slave);
  if (rc != 0) {
    errno = rc;
    fail("spawn " + args[0]);
  }
  pidFd_ = static_cast<int>(syscall(SYS_pidfd_open, peer_, 0));
  if (pidFd_ < 0) fail("pidfd_open");
  rig_.wire.onWrite = [this](const std::string& bytes) {
    out_ += bytes;
    flushOut();
  };
}

LrzszPeer::~LrzszPeer() {
  rig_.wire.onWrite = nullptr;
  if (peer_ > 0 && !status_) {
    kill(peer_, SIGKILL);
    waitpid(peer_, nullptr, 0);
  }
  if (linesim_ > 0) {
    kill(linesim_, SIGTERM);
    waitpid(linesim_, nullptr, 0);
  }
  if (fd_ >= 0) close(fd_);
  if (pidFd_ >= 0) close(pidFd_);
}

void LrzszPeer::stop() {
  reap();
  if (status_ || peer_ <= 0) return;
  kill(peer_, SIGTERM);
  int st = 0;
  waitpid(peer_, &st, 0);
  status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
}

void LrzszPeer::flushOut() {
  while (!out_.empty() && !lineClosed_) {
    ssize_t n = write(fd_, out_.data(), out_.size());
    if (n > 0) {
      out_.erase(0, static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      // Full (EAGAIN): the rest goes later. Gone (EIO): nobody reads it.
      if (n < 0 && errno != EAGAIN) lineClosed_ = true;
      return;
    }
  }
}

void LrzszPeer::reap() {
  if (status_ || peer_ <= 0) return;
  int st = 0;
  if (waitpid(peer_, &st, WNOHANG) == peer_)
    status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
}

bool LrzszPeer::run(const std::function<bool()>& done, std::chrono::seconds cap, bool waitForPeer) {
  constexpr int kQuietMs = 10;
  const auto giveUp = std::chrono::steady_clock::now() + cap;
  for (;;) {
    flushOut();
    // The line, and the peer's end: a quiet step is 10 ms with neither.
    std::array<pollfd, 2> fds{};
    nfds_t n = 0;
    int line = -1;
    if (!lineClosed_) {
      line = static_cast<int>(n);
      fds[n++] = {fd_, static_cast<short>(POLLIN | (out_.empty() ? 0 : POLLOUT)), 0};
    }
    if (!status_) fds[n++] = {pidFd_, POLLIN, 0};
    poll(fds.data(), n, kQuietMs);
    bool got = false;
    if (line >= 0 && (fds[line].revents & POLLIN)) {
      std::array<char, 65536> buf;
      ssize_t r = read(fd_, buf.data(), buf.size());
      if (r > 0) {
        rig_.receive(std::string_view(buf.data(), static_cast<std::size_t>(r)));
        got = true;
      } else if (r == 0 || (errno != EAGAIN && errno != EINTR)) {
        lineClosed_ = true;
      }
    } else if (line >= 0 && (fds[line].revents & (POLLHUP | POLLERR))) {
      lineClosed_ = true;
    }
    reap();
    if (got)
      rig_.run();
    else
      rig_.runFor(status_ ? 10.0 : 1 / kTicksPerSecond);
    if ((status_ || !waitForPeer) && done()) return true;
    if (std::chrono::steady_clock::now() > giveUp) return false;
  }
}

}  // namespace zl::test
