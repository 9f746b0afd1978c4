#pragma once
// A pseudo-terminal pair for tests that need a real tty without touching a
// serial device of the machine. The test holds the master end and plays the
// far side of the line; the code under test opens slavePath() as its device.
// Both ends are raw: no echo, no line editing, no translation, 8 bits.
//
//   PtyPair pty;
//   TtyDevice device(parseOpenString(pty.slavePath() + ":9600,N,8,1"));
//   pty.write("ATZ\r");                  // arrives at the device
//   EXPECT_EQ(pty.read(4), "OK\r\n");    // what the device sent, waited for

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

namespace zl::test {

class PtyPair {
 public:
  // The longest a read or write waits for the other end before giving up.
  static constexpr std::chrono::milliseconds kDefaultCap{5000};

  // Opens the pair; throws std::runtime_error when the system has no ptys.
  PtyPair();
  ~PtyPair();
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;

  int master() const { return master_; }
  // The slave's device path, such as /dev/pts/3. The pair keeps the slave
  // open too, so the master sees no hang-up while the code under test closes
  // and reopens it.
  const std::string& slavePath() const { return slavePath_; }

  // Writes every byte to the master; throws std::runtime_error when the pty
  // stays full for `cap`.
  void write(std::string_view bytes, std::chrono::milliseconds cap = kDefaultCap);
  // Reads from the master until `n` bytes have come or `cap` passes without
  // a byte arriving; returns what came (fewer than n on a cap).
  std::string read(std::size_t n, std::chrono::milliseconds cap = kDefaultCap);

  // Closes the master: the line hangs up, and the slave's reads and writes
  // fail with EIO from then on. write() and read() must not be used after.
  void hangUp();

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string slavePath_;
};

}  // namespace zl::test
