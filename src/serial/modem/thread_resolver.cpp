#include "serial/modem/thread_resolver.h"

#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>
#include <mutex>
#include <system_error>
#include <thread>

#include "serial/modem/unique_fd.h"

namespace zl {

namespace {

// What the lookup's thread and the program share; it lives until both have
// let go, so an abandoned lookup's thread still finds it.
struct Answer {
  UniqueFd ready{::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)};  // written once, when done
  std::mutex mutex;
  bool done = false;
  std::vector<SocketAddress> found;

  void give(std::vector<SocketAddress> addresses) {
    {
      std::lock_guard lock(mutex);
      found = std::move(addresses);
      done = true;
    }
    std::uint64_t one = 1;
    ssize_t ignored = ::write(ready.get(), &one, sizeof one);
    (void)ignored;
  }
};

class ThreadLookup final : public Lookup {
 public:
  // Without an answer to wait for (no thread could start), the lookup has
  // failed at once, as for a name that is not known.
  explicit ThreadLookup(std::shared_ptr<Answer> answer) : answer_(std::move(answer)) {
    if (!answer_) result_.emplace();
  }

  std::optional<std::vector<SocketAddress>> result() override { return result_; }
  void preparePoll(PollSet& set) override {
    index_ = result_ ? -1 : set.add(answer_->ready.get(), POLLIN);
  }
  void afterPoll(const PollSet& set) override {
    if (index_ < 0 || !(set.revents(index_) & POLLIN)) return;
    std::lock_guard lock(answer_->mutex);
    if (answer_->done) result_ = std::move(answer_->found);
  }

 private:
  std::shared_ptr<Answer> answer_;
  std::optional<std::vector<SocketAddress>> result_;
  int index_ = -1;
};

// Starts `run` on a thread that takes no signals: they stay with the
// program's thread, which reads them from its signalfd.
void startQuietThread(std::function<void()> run) {
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &before);
  try {
    std::thread(std::move(run)).detach();
  } catch (const std::system_error&) {
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    throw;
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

}  // namespace

ThreadResolver::ThreadResolver(BlockingLookUp blocking) : blocking_(std::move(blocking)) {}

std::unique_ptr<Lookup> ThreadResolver::lookUp(const HostPort& hp) {
  auto answer = std::make_shared<Answer>();
  if (!answer->ready) return std::make_unique<ThreadLookup>(nullptr);
  try {
    startQuietThread([answer, hp, blocking = blocking_] { answer->give(blocking(hp)); });
  } catch (const std::system_error&) {
    return std::make_unique<ThreadLookup>(nullptr);
  }
  return std::make_unique<ThreadLookup>(std::move(answer));
}

}  // namespace zl
