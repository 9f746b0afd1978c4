#pragma once
// A pseudo-terminal pair as the program's serial line: the program opens
// path(), the bench plays the remote on the master. Both ends are raw.

#include <atomic>
#include <string>
#include <string_view>
#include <thread>

#include "support/timed_buffer.h"

namespace zlbench {

class PtyLine {
 public:
  PtyLine();
  ~PtyLine();
  PtyLine(const PtyLine&) = delete;
  PtyLine& operator=(const PtyLine&) = delete;

  const std::string& path() const { return path_; }
  int master() const { return master_; }

  // Writes every byte, waiting while the line is full (throws when it stays
  // full for a minute).
  void writeAll(std::string_view data);
  // Writes at `bytesPerSecond`, one byte at its time, as a line at that rate
  // delivers them.
  void writePaced(std::string_view data, double bytesPerSecond);

  // Reads what the program sends back (XOFF, XON, replies) into returned()
  // from now on, as a remote would, so that the line never fills that way.
  void startReading();
  const TimedBuffer& returned() const { return returned_; }

 private:
  int master_ = -1, slave_ = -1;
  std::string path_;
  TimedBuffer returned_;
  std::thread reader_;
  std::atomic<bool> stop_{false};
};

}  // namespace zlbench
