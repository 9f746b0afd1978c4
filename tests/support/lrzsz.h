#pragma once
// lrzsz's XMODEM programs (Debian package lrzsz) as the far end of a
// transfer: `sx` sends a file, `rx` receives one, each with its stdin and
// stdout on a terminal (a pseudo-terminal slave, such as a side of the line
// simulator) and its stderr kept for failure messages.
//
// Both speak XMODEM with 128-byte blocks; the receiver picks the check:
// rx here asks with NAK for the 8-bit checksum, and sx follows whatever the
// receiver asks. rx pads the file to whole blocks with what the sender
// filled the last block with (sx fills with Ctrl-Z).
//
// Their habits on pseudo-terminals, so that a stall is blamed correctly:
// - rx flushes its input after every ACK, and flushes its output when it
//   exits, which can drop its last ACK (the one for EOT) before the other
//   side reads it: a sender may then wait for an answer that never comes,
//   although rx has the whole file.
// - sx clears its input when it starts, which can eat a NAK sent before it
//   was ready; the receiver's next NAK comes one retry period later.
// - rx refuses a path with "/": it runs in the target directory with a bare
//   name.
// - A fresh pseudo-terminal pair for every run is best.

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/temp_dir.h"

namespace zl::test {

struct LrzszOutcome {
  // Exit status (128 + signal when a signal ended it); none when it was
  // still running and had to be stopped.
  std::optional<int> status;
  std::string log;  // what it wrote on stderr
  bool succeeded() const { return status == 0; }
};

class LrzszRun {
 public:
  // Starts sx sending `file` over XMODEM on the terminal at `terminal`.
  static LrzszRun send(const std::string& terminal, const std::filesystem::path& file);
  // Starts rx receiving into `directory` / `name` (a bare name) in checksum
  // mode on the terminal at `terminal`.
  static LrzszRun receive(const std::string& terminal, const std::filesystem::path& directory,
                          const std::string& name);

  // Waits up to `cap` for the program to end on its own; one that is still
  // running then is killed.
  LrzszOutcome finish(std::chrono::milliseconds cap);
  // Ends the program now (for a sender left waiting for a lost last ACK).
  LrzszOutcome stop();

 private:
  LrzszRun(const std::vector<std::string>& argv, const std::string& terminal,
           const std::filesystem::path& directory);
  LrzszOutcome outcome(std::optional<int> status) const;

  std::unique_ptr<TempDir> scratch_;  // holds the stderr file
  ChildProcess process_;
};

}  // namespace zl::test
