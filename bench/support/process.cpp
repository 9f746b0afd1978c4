/*
 * Starts child processes, polls them with a time limit, reads their write counters and turns
 * timings into figures. The functions share no state. A pid from spawnOnTerminal stays a zombie
 * after its exit until someone waits for it, which waitExit does through the waitUntil polling
 * loop.
 */
#include "support/process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace zlbench {

double secondsBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

std::string run(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  while (std::size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  pclose(p);
  return out;
}

std::string shellQuote(const std::string& text) {
  std::string out = "'";
  // A single quote cannot be escaped inside single quotes, so it closes, escapes and reopens them:
  // it's becomes 'it'\''s'.
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds cap,
               std::chrono::milliseconds every) {
  auto end = Clock::now() + cap;
  // The condition is tested before the clock, so it runs at least once even with a zero cap.
  while (!done()) {
    if (Clock::now() > end) return false;
    std::this_thread::sleep_for(every);
  }
  return true;
}

WriteCounters writeCounters(pid_t pid) {
  WriteCounters counters;
  std::ifstream in("/proc/" + std::to_string(pid) + "/io");
  std::string key;
  long value = 0;
  while (in >> key >> value) {
    if (key == "syscw:") counters.calls = value;
    if (key == "wchar:") counters.bytes = value;
  }
  return counters;
}

pid_t spawnOnTerminal(const std::vector<std::string>& argv, const std::string& tty,
                      const std::string& dir, const std::string& errorLog) {
  pid_t pid = fork();
  if (pid != 0) return pid;
  // The new session has no controlling terminal, so on Linux the open() that follows makes the tty
  // its controlling one.
  setsid();
  int fd = open(tty.c_str(), O_RDWR);
  int err = open(errorLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0 || err < 0 || chdir(dir.c_str()) != 0) _exit(127);
  dup2(fd, 0);
  dup2(fd, 1);
  dup2(err, 2);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // No PATH search happens here, and a relative program path is resolved from dir, after the
  // chdir.
  execv(args[0], args.data());
  _exit(127);
}

int waitExit(pid_t pid, std::chrono::milliseconds cap) {
  int status = 0;
  bool done = waitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, cap);
  // Death by a signal maps above 128, so SIGINT (2) gives 130.
  if (done) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return -1;
}

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  std::size_t mid = values.size() / 2;
  // An even count averages the middle pair: 1, 2, 3, 4 gives 2.5.
  return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

int envCount(const char* name, int fallback) {
  const char* text = std::getenv(name);
  return text && *text ? std::atoi(text) : fallback;
}

}  // namespace zlbench
