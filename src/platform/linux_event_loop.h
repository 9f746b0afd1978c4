#pragma once
// The Linux Waiter: one poll loop over the descriptors of every event source
// and a signalfd for the signals the program handles itself.

#include <signal.h>

#include <functional>
#include <optional>
#include <vector>

#include "platform/clock.h"
#include "platform/waiter.h"

namespace zl {

class LinuxEventLoop final : public Waiter {
 public:
  // Blocks SIGWINCH, SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGTSTP and SIGCONT
  // (they are read from a signalfd instead); the destructor restores the
  // signal mask.
  explicit LinuxEventLoop(const Clock& clock);
  ~LinuxEventLoop() override;
  LinuxEventLoop(const LinuxEventLoop&) = delete;
  LinuxEventLoop& operator=(const LinuxEventLoop&) = delete;

  void addSource(EventSource& source) override;
  void removeSource(EventSource& source) override;
  // Both throw ProgramExit{128 + signal} on SIGTERM, SIGHUP, SIGINT or SIGQUIT.
  void waitInput(std::optional<Duration> timeout, unsigned kinds = kAnyInput) override;
  void sleep(Duration d) override;

  // Called before a poll that would block, one that finds nothing ready at
  // once (to show the screen); the sources are asked again for their
  // descriptors after it.
  void setBeforeBlocking(std::function<void()> hook) { beforeBlocking_ = std::move(hook); }
  // Called after SIGWINCH (the terminal changed its size).
  void setResizeHook(std::function<void()> hook) { onResize_ = std::move(hook); }
  // On SIGTSTP `beforeStop` runs, then the process stops; after SIGCONT
  // `afterContinue` runs (also when something else stopped it).
  void setStopHooks(std::function<void()> beforeStop, std::function<void()> afterContinue) {
    beforeStop_ = std::move(beforeStop);
    afterContinue_ = std::move(afterContinue);
  }

 private:
  // One poll, bounded by `deadline` and the sources' own wake times.
  void pollOnce(std::optional<Duration> deadline);
  void readSignals();
  void stop();
  unsigned readyInput() const;

  const Clock& clock_;
  sigset_t oldMask_;
  int signalFd_ = -1;
  std::vector<EventSource*> sources_;
  std::function<void()> beforeBlocking_;
  std::function<void()> onResize_;
  std::function<void()> beforeStop_;
  std::function<void()> afterContinue_;
};

}  // namespace zl
