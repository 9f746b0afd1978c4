#include "platform/linux_event_loop.h"

#include <sys/signalfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/platform_error.h"
#include "platform/program_exit.h"

namespace zl {

namespace {

sigset_t handledSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : {SIGWINCH, SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGTSTP, SIGCONT}) sigaddset(&set, s);
  return set;
}

timespec toTimespec(Duration d) {
  auto ns = std::max(d, Duration::zero()).count();
  return timespec{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
}

}  // namespace

LinuxEventLoop::LinuxEventLoop(const Clock& clock) : clock_(clock) {
  sigset_t mask = handledSignals();
  if (sigprocmask(SIG_BLOCK, &mask, &oldMask_) != 0) throwErrno("sigprocmask");
  signalFd_ = signalfd(-1, &mask, SFD_NONBLOCK | SFD_CLOEXEC);
  if (signalFd_ < 0) {
    int err = errno;
    sigprocmask(SIG_SETMASK, &oldMask_, nullptr);
    errno = err;
    throwErrno("signalfd");
  }
}

LinuxEventLoop::~LinuxEventLoop() {
  // A signal still pending would strike with its default action as soon as it
  // is unblocked, before the terminal guard could restore the terminal.
  signalfd_siginfo info;
  while (read(signalFd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
  }
  close(signalFd_);
  sigprocmask(SIG_SETMASK, &oldMask_, nullptr);
}

void LinuxEventLoop::addSource(EventSource& source) {
  if (std::find(sources_.begin(), sources_.end(), &source) == sources_.end())
    sources_.push_back(&source);
}

void LinuxEventLoop::removeSource(EventSource& source) {
  sources_.erase(std::remove(sources_.begin(), sources_.end(), &source), sources_.end());
}

unsigned LinuxEventLoop::readyInput() const {
  unsigned ready = 0;
  for (const EventSource* s : sources_) ready |= s->readyInput();
  return ready;
}

void LinuxEventLoop::waitInput(std::optional<Duration> timeout, unsigned kinds) {
  std::optional<Duration> deadline;
  if (timeout) deadline = clock_.monotonic() + *timeout;
  bool polled = false;
  while (!(readyInput() & kinds)) {
    if (polled && deadline && clock_.monotonic() >= *deadline) return;
    pollOnce(deadline);
    polled = true;
  }
}

void LinuxEventLoop::sleep(Duration d) {
  Duration deadline = clock_.monotonic() + d;
  while (clock_.monotonic() < deadline) pollOnce(deadline);
}

void LinuxEventLoop::pollOnce(std::optional<Duration> deadline) {
  // Sources may come and go while they are served; only those still
  // registered are called back.
  std::vector<EventSource*> polled = sources_;
  PollSet set;
  std::optional<Duration> wake;
  int signalIndex = -1;
  auto prepare = [&] {
    set.clear();
    for (EventSource* s : polled) s->preparePoll(set);
    wake = set.wakeTime();
    if (deadline && (!wake || *deadline < *wake)) wake = deadline;
    signalIndex = set.add(signalFd_, POLLIN);
  };
  auto poll = [&](std::optional<Duration> timeout) {
    timespec ts{};
    if (timeout) ts = toTimespec(*timeout);
    int ready = ppoll(set.fds().data(), set.fds().size(), timeout ? &ts : nullptr, nullptr);
    if (ready < 0 && errno != EINTR) throwErrno("poll");
    return ready;
  };
  auto timeLeft = [&]() -> std::optional<Duration> {
    if (!wake) return std::nullopt;
    return *wake - clock_.monotonic();
  };
  auto serve = [&] {
    clock_.notePoll();
    if (set.revents(signalIndex) & POLLIN) readSignals();
    for (EventSource* s : polled)
      if (std::find(sources_.begin(), sources_.end(), s) != sources_.end()) s->afterPoll(set);
  };
  prepare();
  std::optional<Duration> left = timeLeft();
  if (beforeBlocking_ && (!left || *left > Duration::zero())) {
    // The hook runs only when the poll would really block: what is ready at
    // once (the next part of a flood) is served without it, so that the
    // screen is not redrawn between two reads.
    if (poll(Duration::zero()) > 0) return serve();
    beforeBlocking_();
    // What the hook queued (the screen) must be in this poll, or it would
    // wait for the next input.
    prepare();
    left = timeLeft();
  }
  poll(left);
  serve();
}

void LinuxEventLoop::readSignals() {
  bool resized = false;
  bool continued = false;
  signalfd_siginfo info;
  while (read(signalFd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
    switch (info.ssi_signo) {
      case SIGWINCH:
        resized = true;
        break;
      case SIGTSTP:
        stop();
        continued = true;
        break;
      case SIGCONT:  // also after a stop that was not ours (SIGSTOP)
        continued = true;
        break;
      default:
        throw ProgramExit{128 + static_cast<int>(info.ssi_signo)};
    }
  }
  if (continued && afterContinue_) afterContinue_();
  if (resized && onResize_) onResize_();
}

void LinuxEventLoop::stop() {
  if (beforeStop_) beforeStop_();
  // SIGTSTP's own default action, taken here: the process stops until
  // SIGCONT, except in an orphaned process group, where no shell could
  // continue it and the kernel lets it run on.
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  raise(SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
  sigprocmask(SIG_BLOCK, &tstp, nullptr);
}

}  // namespace zl
