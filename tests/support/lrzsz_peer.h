#pragma once
// lrzsz (sx, rx) as the far end of the rig's serial line. The program's
// bytes go to a terminal on which the lrzsz program runs, and what it sends
// comes back as the rig's incoming line: either a fresh pseudo-terminal, or
// side b of the line simulator tool (the rig then takes side a).
//
// The peer runs in real time and the program on the rig's virtual time.
// While bytes move the program runs without its time passing; while the
// line is quiet its time passes in steps of one clock tick for every 10 ms
// of quiet, and freely once the peer has exited, so that its timeouts come
// neither too soon for the peer nor only after long real waits.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/linesim_process.h"
#include "support/pty_pair.h"
#include "support/rig.h"

namespace zl::test {

class LrzszPeer {
 public:
  // Starts `argv` in `dir` (stderr to dir/lrzsz.log). With `linesim` the
  // line goes through the line simulator started with those options.
  LrzszPeer(Rig& rig, const std::vector<std::string>& argv, const std::string& dir,
            std::optional<std::vector<std::string>> linesim = std::nullopt);
  ~LrzszPeer();
  LrzszPeer(const LrzszPeer&) = delete;
  LrzszPeer& operator=(const LrzszPeer&) = delete;

  // Moves bytes both ways until `done` holds and (with `waitForPeer`) the
  // peer has exited, or `cap` of real time has passed. Returns whether it
  // got there. A peer still running when this object goes is killed.
  bool run(const std::function<bool()>& done, std::chrono::seconds cap, bool waitForPeer = true);
  // Ends the peer (SIGTERM, so that it writes out what it holds) and waits
  // for it.
  void stop();
  // The peer's exit status once it has exited.
  std::optional<int> exitStatus() const { return status_; }

 private:
  void flushOut();
  void reap();

  Rig& rig_;
  std::optional<PtyPair> pty_;             // a fresh line: the rig holds its master
  std::optional<LineSimProcess> linesim_;  // or the simulator: the rig holds side a
  int fd_ = -1;                            // the rig's end of the line
  std::optional<ChildProcess> peer_;
  std::optional<int> status_;
  bool lineClosed_ = false;
  std::string out_;  // sent by the program, not yet taken by the terminal
};

}  // namespace zl::test
