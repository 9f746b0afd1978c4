// Remote screen commands: the time per command for points and for lines
// (20,000 of each sent at once over a pty line, until the program answers the
// identification request sent after them), on a terminal that shows sixel
// and on one that does not, and the system calls per received byte while
// points arrive (strace -c attached for 2,000 of them).
//
//   build/bench/remote_commands             (ZL_BENCH_COMMANDS=20000)

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "support/process.h"
#include "support/remote_screen.h"
#include "support/zl_setup.h"

namespace {

using namespace zlbench;

// Seconds per command for `commands` (of `count` commands) sent at once.
double perCommand(RemoteScreen& screen, const std::string& commands, int count) {
  auto start = Clock::now();
  screen.line().writeAll(commands);
  std::optional<Clock::time_point> end = screen.sync();
  return end ? secondsBetween(start, *end) / count : -1;
}

struct Calls {
  long calls = 0, errors = 0;
};

// System calls by name, from the summary of strace -c.
std::map<std::string, Calls> syscallCounts(const std::string& summaryFile) {
  std::map<std::string, Calls> calls;
  std::ifstream in(summaryFile);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::vector<std::string> f;
    for (std::string w; fields >> w;) f.push_back(w);
    // % time, seconds, usecs/call, calls, [errors,] syscall
    if (f.size() < 5 || !std::isdigit(static_cast<unsigned char>(f[3][0])) || f.back() == "total")
      continue;
    calls[f.back()] = {std::atol(f[3].c_str()), f.size() > 5 ? std::atol(f[4].c_str()) : 0};
  }
  return calls;
}

// strace -c attached to the program while `commands` arrive.
std::map<std::string, Calls> syscallsDuring(RemoteScreen& screen, const std::string& commands) {
  std::string summary = screen.dir() + "/strace.txt", log = screen.dir() + "/strace.log";
  pid_t strace = fork();
  if (strace == 0) {
    std::freopen(log.c_str(), "w", stderr);
    execlp("strace", "strace", "-c", "-f", "-o", summary.c_str(), "-p",
           std::to_string(screen.terminal().pid()).c_str(), nullptr);
    _exit(127);
  }
  waitUntil(
      [&] {
        std::ifstream in(log);
        return std::string(std::istreambuf_iterator<char>(in), {}).find("attached") !=
               std::string::npos;
      },
      std::chrono::seconds(10));
  screen.line().writeAll(commands);
  screen.sync();
  kill(strace, SIGINT);
  waitExit(strace, std::chrono::seconds(10));
  return syscallCounts(summary);
}

}  // namespace

int main() {
  int n = envCount("ZL_BENCH_COMMANDS", 20000);
  std::string pointText = points(n), lineText = lines(n);
  std::string figures[2];
  for (bool sixel : {true, false}) {
    RemoteScreen screen({80, 25, sixel});
    double point = perCommand(screen, pointText, n);
    double line = perCommand(screen, lineText, n);
    figures[sixel] = format("%.1f µs a point, %.1f µs a line (%s terminal)", point * 1e6,
                            line * 1e6, sixel ? "sixel" : "text");
    std::printf("%s\n", figures[sixel].c_str());
  }
  RemoteScreen screen({80, 25, false});
  std::string traced = points(2000);
  std::map<std::string, Calls> calls = syscallsDuring(screen, traced);
  long total = 0;
  std::string busiest;
  for (const auto& [name, c] : calls) total += c.calls;
  for (const auto& [name, c] : calls) {
    if (c.calls * 10 < total) continue;
    busiest += format("%s%s %.3f", busiest.empty() ? "" : ", ", name.c_str(),
                      static_cast<double>(c.calls) / traced.size());
    if (c.errors > 0) busiest += format(", %ld%% failing", 100 * c.errors / c.calls);
  }
  std::printf("system calls while %zu bytes of points arrived: %ld\n", traced.size(), total);
  for (const auto& [name, c] : calls)
    std::printf("  %-16s %8ld  (%ld failed)\n", name.c_str(), c.calls, c.errors);
  printRow("Remote screen commands (points, lines)",
           figures[1] + "; " + figures[0] +
               format("; %.3f system calls per byte (%s)",
                      static_cast<double>(total) / traced.size(), busiest.c_str()),
           "-");
  return 0;
}
