// Start-up time to the first screen: zephlink (its "Proceed" banner),
// picocom ("Terminal ready") and minicom (the end of its welcome text), each
// started on a pseudo-terminal line in a pseudo-terminal of 80 x 25 that the
// bench plays the terminal for. The time runs from the fork to the arrival
// of that text at the terminal. Runs alternate between the programs.
//
//   build/bench/startup_time                (ZL_BENCH_RUNS=10: median and fastest)

#include <algorithm>
#include <cstdio>

#include "support/process.h"
#include "support/pty_line.h"
#include "support/pty_terminal.h"
#include "support/temp_dir.h"
#include "support/zl_setup.h"

namespace {

using namespace zlbench;

struct Program {
  const char* name;
  const char* firstScreen;  // the text that ends its first screen
};

constexpr Program kPrograms[] = {
    {"zephlink", kProceed},
    {"picocom", "Terminal ready"},
    {"minicom", "for help on special keys"},
};

double startOnce(int program) {
  zl::TempDir dir;
  PtyLine line;
  std::vector<std::string> argv;
  if (program == 0) {
    writeSettings(dir.path(), line.path());
    argv = {ZL_BINARY};
  } else if (program == 1) {
    argv = {"picocom", "-b", "9600", "--noreset", "--nolock", line.path()};
  } else {
    argv = {"minicom", "-D", line.path(), "-b", "9600", "-o"};
  }
  PtyTerminal terminal(argv, dir.path(), {80, 25, false}, {"HOME=" + dir.path()});
  std::optional<Clock::time_point> at =
      terminal.output().waitFor(kPrograms[program].firstScreen, std::chrono::seconds(10));
  terminal.stop();
  return at ? secondsBetween(terminal.started(), *at) : -1;
}

}  // namespace

int main() {
  int runs = envCount("ZL_BENCH_RUNS", 10);
  std::vector<double> times[3];
  for (int run = 0; run < runs; ++run)
    for (int p = 0; p < 3; ++p) times[p].push_back(startOnce(p));
  std::string figure[3];
  for (int p = 0; p < 3; ++p) {
    figure[p] = format("%s %.1f ms (fastest %.1f)", kPrograms[p].name, median(times[p]) * 1e3,
                       *std::min_element(times[p].begin(), times[p].end()) * 1e3);
    std::printf("%s\n", figure[p].c_str());
  }
  printRow("Start-up time to the first screen", figure[0], figure[1] + "; " + figure[2]);
  return 0;
}
