/*
 * Runs a program in one tmux session and talks to the server through a control client held on two
 * pipes. command() writes a line and reads to the end of its reply, so calls must go one at a
 * time; reading the screen, sending keys and finding the process all go through it. If the pipes
 * could not be made, it runs a separate tmux command for each request instead.
 */
#include "support/tmux_pane.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace zlbench {

std::string tmux(const std::string& arguments) {
  return "tmux -L zl-bench " + arguments;
}

TmuxPane::TmuxPane(const std::string& name, const std::string& dir, const std::string& command)
    : name_(name) {
  // A session left under either name would make new-session fail as a duplicate.
  run(tmux("kill-session -t " + name_ + " 2>/dev/null"));
  run(tmux("kill-session -t " + name_ + "-ctl 2>/dev/null"));
  run(tmux("new-session -d -s " + name_ + " -x 80 -y 25 -c " + shellQuote(dir) + " " +
           shellQuote("exec " + command)));
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) return;
  control_ = fork();
  if (control_ == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    // If the client kept its own copy of this write end, closing toControl_ would never give it
    // end of input.
    close(in[1]);
    close(out[0]);
    execlp("tmux", "tmux", "-L", "zl-bench", "-C", "new-session", "-s", (name_ + "-ctl").c_str(),
           "-x", "80", "-y", "25", "exec sleep 100000", nullptr);
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  toControl_ = fdopen(in[1], "w");
  fromControl_ = fdopen(out[0], "r");
  this->command("display-message -p ready");  // the client's own start is done
}

TmuxPane::~TmuxPane() {
  run(tmux("kill-session -t " + name_ + " 2>/dev/null"));
  run(tmux("kill-session -t " + name_ + "-ctl 2>/dev/null"));
  // Closing the pipes after the sessions are killed gives the client end of input as well, before
  // it is waited for.
  if (toControl_) fclose(toControl_);
  if (fromControl_) fclose(fromControl_);
  if (control_ > 0) waitExit(control_, std::chrono::seconds(5));
}

std::string TmuxPane::command(const std::string& line) {
  if (!toControl_ || !fromControl_) return run(tmux(line));
  std::fputs((line + "\n").c_str(), toControl_);
  // The stream to a pipe is buffered: without the flush the command would stay here and fgets
  // would wait for a reply to nothing.
  std::fflush(toControl_);
  // Notifications (lines of "%...") may come before the reply, which lies
  // between "%begin" and "%end" (or "%error"); a "%begin" whose flags are 1
  // answers a command of this client (the session's own start gives one
  // with 0).
  std::string reply;
  bool inReply = false;
  char buf[4096];
  while (std::fgets(buf, sizeof buf, fromControl_)) {
    std::string text = buf;
    if (!inReply) {
      inReply = text.starts_with("%begin") && text.ends_with(" 1\n");
      continue;
    }
    if (text.starts_with("%end") || text.starts_with("%error")) return reply;
    reply += text;
  }
  // Reached when the client closes its output; the reply may then be empty or cut short.
  return reply;
}

std::string TmuxPane::screen() {
  return command("capture-pane -p -t " + name_);
}

std::optional<Clock::time_point> TmuxPane::waitFor(const std::string& text,
                                                   std::chrono::milliseconds cap) {
  std::optional<Clock::time_point> at;
  waitUntil(
      [&] {
        if (!shows(text)) return false;
        // Taken after the reply, so the time includes the round trip of the check.
        at = Clock::now();
        return true;
      },
      cap, std::chrono::milliseconds(1));
  return at;
}

void TmuxPane::sendKeys(const std::string& keys) {
  command("send-keys -t " + name_ + " " + keys);
}

pid_t TmuxPane::pid() {
  // atol stops at the newline after the number and gives 0 for an empty reply.
  return static_cast<pid_t>(
      std::atol(command("list-panes -t " + name_ + " -F '#{pane_pid}'").c_str()));
}

}  // namespace zlbench
