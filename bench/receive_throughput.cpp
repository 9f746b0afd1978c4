// Receive path: the same 4 MiB of text (plain, then ANSI-coloured) pushed
// through a pseudo-terminal line into zephlink and into picocom, each in tmux
// at 80 x 25. Prints both rates (medians, the runs alternating between the
// programs) and the ratio of the times, then the idle CPU and wakeups per
// second of a running zephlink.
//
//   build/bench/receive_throughput          (ZL_BENCH_RUNS=3)

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/process.h"
#include "support/pty_line.h"
#include "support/sample_text.h"
#include "support/temp_dir.h"
#include "support/tmux_pane.h"
#include "support/zl_setup.h"

namespace {

using namespace zlbench;

// Bytes a second from the first byte written to the end marker on the screen.
double rate(bool zephlink, const std::string& data) {
  zl::TempDir dir;
  PtyLine line;
  std::string command = "picocom -b 9600 --noreset --nolock " + line.path();
  if (zephlink) {
    writeSettings(dir.path(), line.path());
    command = ZL_BINARY;
  }
  TmuxPane pane("zlreceive", dir.path(), command);
  pane.waitFor(zephlink ? kProceed : "Terminal ready", std::chrono::seconds(10));
  line.startReading();
  auto start = Clock::now();
  line.writeAll(withEndMarker(data));
  std::optional<Clock::time_point> end = pane.waitFor(kEndMarker, std::chrono::minutes(5));
  return end ? data.size() / secondsBetween(start, *end) : 0;
}

long statusField(pid_t pid, const std::string& key) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + key.size());
  return -1;
}

long contextSwitches(pid_t pid) {
  return statusField(pid, "voluntary_ctxt_switches:") +
         statusField(pid, "nonvoluntary_ctxt_switches:");
}

long cpuTicks(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string all((std::istreambuf_iterator<char>(in)), {});
  std::istringstream rest(all.substr(all.rfind(')') + 2));
  std::string f;
  long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && rest >> f; ++i) {
    if (i == 14) utime = std::atol(f.c_str());
    if (i == 15) stime = std::atol(f.c_str());
  }
  return utime + stime;
}

}  // namespace

int main() {
  for (bool coloured : {false, true}) {
    std::string data = sampleText(coloured);
    std::vector<double> zlRates, picocomRates;
    for (int run = 0; run < envCount("ZL_BENCH_RUNS", 3); ++run) {
      zlRates.push_back(rate(true, data));
      picocomRates.push_back(rate(false, data));
    }
    double zl = median(zlRates), picocom = median(picocomRates);
    printRow(
        format("Receive 4 MiB of %s text over a pty into tmux",
               coloured ? "ANSI-coloured" : "plain"),
        format("zephlink %.2f MB/s, %.2f × picocom's time", zl / 1e6, zl > 0 ? picocom / zl : 0),
        format("picocom %.2f MB/s", picocom / 1e6));
  }

  zl::TempDir dir;
  PtyLine line;
  line.startReading();
  writeSettings(dir.path(), line.path());
  TmuxPane pane("zlidle", dir.path(), ZL_BINARY);
  pane.waitFor(kProceed, std::chrono::seconds(10));
  std::this_thread::sleep_for(std::chrono::seconds(1));
  pid_t pid = pane.pid();
  long cpu0 = cpuTicks(pid), switches0 = contextSwitches(pid);
  std::this_thread::sleep_for(std::chrono::seconds(10));
  long cpu1 = cpuTicks(pid), switches1 = contextSwitches(pid);
  double hz = static_cast<double>(sysconf(_SC_CLK_TCK));
  printRow("Idle for 10 s",
           format("CPU %.3f %%, %.1f wakeups a second", 100.0 * (cpu1 - cpu0) / hz / 10.0,
                  (switches1 - switches0) / 10.0),
           "-");
  return 0;
}
