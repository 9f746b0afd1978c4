/*
 * Runs a program on the slave end of a pseudo-terminal and plays the terminal on the master end. A
 * reader thread polls the master, stores each chunk with its time in output_ and then hands it to
 * answer(), which types replies back through the same descriptor. Callers type and wait on their
 * own thread; the state shared with the reader is output_, which locks itself, and the atomic
 * stop_. Shutdown goes in order: program, reader, descriptor.
 */
#include "support/pty_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace zlbench {

PtyTerminal::PtyTerminal(const std::vector<std::string>& argv, const std::string& dir,
                         TerminalKind kind, const std::vector<std::string>& extraEnv)
    : kind_(kind) {
  winsize ws{};
  ws.ws_col = static_cast<unsigned short>(kind.cols);
  ws.ws_row = static_cast<unsigned short>(kind.rows);
  int slave = -1;
  if (openpty(&master_, &slave, nullptr, nullptr, &ws) != 0)
    throw std::runtime_error("no pseudo-terminal");
  // Programs started from other threads at the same time must not inherit
  // these ends: a program that holds another's terminal keeps it open.
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  fcntl(slave, F_SETFD, FD_CLOEXEC);
  started_ = Clock::now();
  pid_ = fork();
  if (pid_ == 0) {
    // A new session starts without a controlling terminal, which TIOCSCTTY requires before it can
    // make the slave one.
    setsid();
    ioctl(slave, TIOCSCTTY, 0);
    dup2(slave, 0);
    dup2(slave, 1);
    dup2(slave, 2);
    close(master_);
    close(slave);
    if (chdir(dir.c_str()) != 0) _exit(127);
    setenv("TERM", "xterm", 1);
    for (const std::string& e : extraEnv) putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  // While the bench held its own slave end, the reader would never get the EIO that tells it the
  // program has gone.
  close(slave);
  reader_ = std::thread([this] {
    char buf[65536];
    while (!stop_) {
      pollfd p{master_, POLLIN, 0};
      // The 50 ms limit lets the loop notice stop_ even when the program writes nothing.
      if (poll(&p, 1, 50) <= 0) continue;
      ssize_t n = ::read(master_, buf, sizeof buf);
      if (n <= 0) {
        if (n < 0) break;  // EIO: the program and its children have gone
        continue;
      }
      output_.append(std::string_view(buf, static_cast<std::size_t>(n)), Clock::now());
      answer(std::string_view(buf, static_cast<std::size_t>(n)));
    }
  });
}

PtyTerminal::~PtyTerminal() {
  stop();
  close(master_);
}

void PtyTerminal::answer(std::string_view chunk) {
  // A request split over two reads is found once its rest has come: the
  // unfinished tail of a chunk is kept for the next.
  std::string seen = carry_ + std::string(chunk);
  carry_.clear();
  for (std::size_t at = seen.find('\x1b'); at != std::string::npos;
       at = seen.find('\x1b', at + 1)) {
    std::string_view rest = std::string_view(seen).substr(at);
    for (std::string_view request : {"\x1b[c", "\x1b[0c", "\x1b[6n"}) {
      if (rest.starts_with(request)) {
        type(request == "\x1b[6n" ? "\x1b[1;1R"
             : kind_.sixel        ? "\x1b[?62;4;6;22c"
                                  : "\x1b[?62;6;22c");
      } else if (rest.size() < request.size() && request.starts_with(rest)) {
        // Example: a chunk ending in ESC [ 6 is a shorter prefix of ESC [ 6 n, so it is carried;
        // an "n" at the start of the next chunk then completes the request.
        carry_ = std::string(rest);
      }
    }
  }
}

void PtyTerminal::type(std::string_view keys) {
  while (!keys.empty()) {
    ssize_t n = ::write(master_, keys.data(), keys.size());
    if (n <= 0) return;
    keys.remove_prefix(static_cast<std::size_t>(n));
  }
}

void PtyTerminal::waitQuiet(std::chrono::milliseconds quiet, std::chrono::milliseconds cap) const {
  waitUntil(
      [&] {
        // Silence before the first byte does not count as quiet, so a program that writes nothing
        // is waited for until the cap.
        auto last = output_.lastArrival();
        return last && Clock::now() - *last > quiet;
      },
      cap);
}

int PtyTerminal::stop() {
  int status = 0;
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    status = waitExit(pid_, std::chrono::seconds(5));
    // Makes a second call, such as the destructor's after an explicit stop(), skip the kill and
    // return 0.
    pid_ = -1;
  }
  // The reader runs on until the program has ended, so output written during the exit is still
  // taken.
  stop_ = true;
  if (reader_.joinable()) reader_.join();
  return status;
}

}  // namespace zlbench
