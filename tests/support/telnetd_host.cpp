/*
 * Accepts a loopback connection and gives its socket to a telnetd child as stdin and stdout. The
 * constructor already listens, so a client can connect before serve() is called; serve() then
 * accepts the call and stores the TelnetdProcess, whose destructor terminates and reaps the child.
 */
#include "support/telnetd_host.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

namespace zl::test {

bool TelnetdProcess::installed() {
  return ::access(kTelnetd, X_OK) == 0;
}

TelnetdProcess::TelnetdProcess(int fd, const std::string& program) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The copies made by dup2 lack close-on-exec, so they survive into telnetd, while the descriptor
  // accepted by serve() closes itself there.
  posix_spawn_file_actions_adddup2(&actions, fd, 0);
  posix_spawn_file_actions_adddup2(&actions, fd, 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // -h: no banner before the program; -E: the program instead of login.
  const char* argv[] = {kTelnetd, "-h", "-E", program.c_str(), nullptr};
  if (posix_spawn(&pid_, kTelnetd, &actions, nullptr, const_cast<char**>(argv), environ) != 0)
    pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
  ::close(fd);
}

TelnetdProcess::~TelnetdProcess() {
  // Guards kill(), for which 0 means the caller's whole process group and -1 every process it may
  // signal.
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  ::waitpid(pid_, nullptr, 0);
}

TelnetdHost::TelnetdHost(std::string program, int port) : program_(std::move(program)) {
  listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int one = 1;
  ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  socklen_t len = sizeof addr;
  if (listen_ < 0 || ::bind(listen_, reinterpret_cast<sockaddr*>(&addr), len) != 0 ||
      ::listen(listen_, 1) != 0 ||
      ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    // The destructor does not run when the constructor throws, so the socket is closed here.
    if (listen_ >= 0) ::close(listen_);
    throw std::runtime_error("telnetd host: cannot listen on port " + std::to_string(port));
  }
  // With port 0 the kernel picks the port, and getsockname() has put its number in `addr`.
  port_ = ntohs(addr.sin_port);
}

TelnetdHost::~TelnetdHost() {
  telnetd_.reset();
  ::close(listen_);
}

bool TelnetdHost::serve(std::chrono::milliseconds cap) {
  pollfd p{listen_, POLLIN, 0};
  if (::poll(&p, 1, static_cast<int>(cap.count())) != 1) return false;
  int client = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
  if (client < 0) return false;
  telnetd_ = std::make_unique<TelnetdProcess>(client, program_);
  return telnetd_->running();
}

}  // namespace zl::test
