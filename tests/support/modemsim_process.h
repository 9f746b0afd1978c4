#pragma once
// The modem simulator tool (zl-modemsim) run for a test on a pseudo-terminal
// of its own, and the test's end of that line: it plays the program that
// opens the modem's port.
//
//   ModemSimProcess sim("BUSY, CONNECT 2400");
//   ModemLine line(sim.path());
//   EXPECT_EQ(line.exchange("ATDT5551212\r", "BUSY\r\n"), "ATDT5551212\r\r\nBUSY\r\n");

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "support/tool_process.h"

namespace zl::test {

class ModemSimProcess {
 public:
  // Starts the tool with the script and any further options (--line PATH).
  explicit ModemSimProcess(const std::string& script, const std::vector<std::string>& options = {});

  // The path the program opens as its serial device.
  const std::string& path() const { return tool_.lines()[0]; }
  // Ends the tool; returns its log (one line a dial, hang-up and close).
  std::string stop() { return tool_.stop(); }
  std::optional<int> waitExit(std::chrono::milliseconds cap) { return tool_.waitExit(cap); }

 private:
  ToolProcess tool_;
};

// A terminal line opened as the program opens its port (read-write, not the
// controlling terminal); closing it is the program's DTR drop.
class ModemLine {
 public:
  static constexpr std::chrono::milliseconds kCap{10000};

  explicit ModemLine(const std::string& path);
  ~ModemLine();
  ModemLine(const ModemLine&) = delete;
  ModemLine& operator=(const ModemLine&) = delete;

  void send(std::string_view bytes);
  // Reads until what was read ends with `until`, or nothing came for `cap`;
  // returns everything read.
  std::string readUntil(std::string_view until, std::chrono::milliseconds cap = kCap);
  // send() and then readUntil().
  std::string exchange(std::string_view bytes, std::string_view until) {
    send(bytes);
    return readUntil(until);
  }
  void close();
  void reopen();

 private:
  std::string path_;
  int fd_ = -1;
};

}  // namespace zl::test
