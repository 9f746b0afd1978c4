#include "platform/write_behind.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zl {

namespace {

// The live buffers, where the handlers find them. A slot is taken with a
// compare-exchange and given back with a store, so a handler sees a buffer
// whole or not at all. The program has a few append files open at most (the
// capture, a screen dump, the error log); a file that finds no free slot
// keeps no buffer.
constexpr std::size_t kSlots = 8;
std::atomic<WriteBehind*> live[kSlots];

static_assert(std::atomic<WriteBehind*>::is_always_lock_free);
static_assert(std::atomic<std::size_t>::is_always_lock_free);

}  // namespace

WriteBehind::WriteBehind(int fd)
    : fd_(fd), data_(std::make_unique_for_overwrite<char[]>(kCapacity)) {
  for (std::atomic<WriteBehind*>& slot : live) {
    WriteBehind* none = nullptr;
    if (slot.compare_exchange_strong(none, this)) {
      listed_ = true;
      return;
    }
  }
  data_.reset();
}

WriteBehind::~WriteBehind() {
  for (std::atomic<WriteBehind*>& slot : live) {
    WriteBehind* self = this;
    slot.compare_exchange_strong(self, nullptr);
  }
}

int WriteBehind::writeAround(std::string_view bytes) {
  if (!listed_) return writeOut(bytes);
  if (bytes.size() > kCapacity - end_.load(std::memory_order_relaxed)) {
    if (int err = flush()) return err;
  }
  if (bytes.size() >= kCapacity) return writeOut(bytes);
  const std::size_t end = end_.load(std::memory_order_relaxed);
  std::memcpy(data_.get() + end, bytes.data(), bytes.size());
  end_.store(end + bytes.size(), std::memory_order_release);
  return 0;
}

int WriteBehind::flush() {
  const int err = writeHeld();
  // Emptied end first: in between, a handler finds start past end and
  // writes nothing.
  end_.store(0, std::memory_order_release);
  start_.store(0, std::memory_order_release);
  return err;
}

int WriteBehind::writeOut(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t put = ::write(fd_, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return put < 0 ? errno : ENOSPC;
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  return 0;
}

int WriteBehind::writeHeld() {
  std::size_t start = start_.load(std::memory_order_acquire);
  const std::size_t end = end_.load(std::memory_order_acquire);
  while (start < end) {
    ssize_t put = ::write(fd_, data_.get() + start, end - start);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return put < 0 ? errno : ENOSPC;
    start += static_cast<std::size_t>(put);
    start_.store(start, std::memory_order_release);
  }
  return 0;
}

void WriteBehind::writeHeldBytes() {
  const int saved = errno;
  for (std::atomic<WriteBehind*>& slot : live)
    if (WriteBehind* buffer = slot.load(std::memory_order_acquire)) buffer->writeHeld();
  errno = saved;
}

}  // namespace zl
