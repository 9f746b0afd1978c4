#pragma once
// The write buffer of a file opened for appending: small writes (a capture
// appends one received character at a time) gather here and reach the OS in
// one write(2) when the buffer fills or is flushed.
//
// Bytes held here are not lost when the program dies: every buffer that
// lives is listed where the crash and terminate handlers reach it, and
// writeHeldBytes() writes them out with async-signal-safe calls only.

#include <atomic>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

namespace zl {

class WriteBehind {
 public:
  static constexpr std::size_t kCapacity = 64 * 1024;

  // `fd` is open for appending and outlives the buffer.
  explicit WriteBehind(int fd);
  // Leaves what is held unwritten: the owner flushes first.
  ~WriteBehind();
  WriteBehind(const WriteBehind&) = delete;
  WriteBehind& operator=(const WriteBehind&) = delete;

  // Takes the bytes; what is held goes out first when they do not fit, and
  // bytes that would fill the buffer alone go straight to the OS. 0, or the
  // errno of a failed write. Inline: a capture comes here for every
  // received character.
  int write(std::string_view bytes) {
    const std::size_t end = end_.load(std::memory_order_relaxed);
    if (!listed_ || bytes.size() >= kCapacity - end) return writeAround(bytes);
    std::memcpy(data_.get() + end, bytes.data(), bytes.size());
    // Published after the copy: a handler never writes bytes not yet there.
    end_.store(end + bytes.size(), std::memory_order_release);
    return 0;
  }
  // Writes out what is held. A write that fails (the disk is full) leaves
  // every byte before the failure on the disk and the rest dropped, so that
  // the next flush does not meet the same bytes again. 0, or the errno.
  int flush();
  std::size_t held() const {
    const std::size_t start = start_.load(), end = end_.load();
    return end > start ? end - start : 0;
  }

  // Writes what every live buffer holds. Async-signal-safe: for the crash
  // and terminate handlers, as the program ends.
  static void writeHeldBytes();

 private:
  // write() for bytes that do not fit, or with no buffer.
  int writeAround(std::string_view bytes);
  int writeOut(std::string_view bytes);
  // Writes out [start_, end_), moving start_ on as each write(2) succeeds;
  // 0, or the errno of a failed write. Async-signal-safe.
  int writeHeld();

  int fd_;
  std::unique_ptr<char[]> data_;
  // Bytes [start_, end_) of data_ are not on disk yet. A handler reads
  // them while the program is stopped anywhere, so data_ is filled before
  // end_ grows, and start_ moves as each write(2) succeeds.
  std::atomic<std::size_t> start_{0};
  std::atomic<std::size_t> end_{0};
  bool listed_ = false;  // false: every write goes straight to the OS
};

}  // namespace zl
