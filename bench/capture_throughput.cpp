// Capture cost: 4 MiB of text through a pseudo-terminal line into zephlink in
// tmux at 80 x 25, with a capture running (PgDn CAP.TXT) and without, and the
// same for picocom with --logfile and without. Prints each time (first byte
// written to the end marker on the screen) and the ratio with / without.
//
//   build/bench/capture_throughput          (ZL_BENCH_RUNS=3: median of that many runs)

#include <cstdio>
#include <filesystem>

#include "support/process.h"
#include "support/pty_line.h"
#include "support/sample_text.h"
#include "support/temp_dir.h"
#include "support/tmux_pane.h"
#include "support/zl_setup.h"

namespace {

using namespace zlbench;

constexpr const char* kCaptureFile = "CAP.TXT";

struct Result {
  double seconds = -1;
  std::uintmax_t captured = 0;  // bytes in the capture file afterwards
};

Result receive(bool zephlink, bool capture, const std::string& data) {
  zl::TempDir dir;
  PtyLine line;
  std::string command = std::string("picocom -b 9600 --noreset --nolock ") +
                        (capture ? "--logfile " + std::string(kCaptureFile) + " " : "") +
                        line.path();
  if (zephlink) {
    writeSettings(dir.path(), line.path());
    command = ZL_BINARY;
  }
  TmuxPane pane("zlcapture", dir.path(), command);
  pane.waitFor(zephlink ? kProceed : "Terminal ready", std::chrono::seconds(10));
  if (zephlink && capture) {
    pane.sendKeys("NPage");
    pane.waitFor(kFilePrompt, std::chrono::seconds(10));
    pane.sendKeys("-l " + std::string(kCaptureFile));
    pane.sendKeys("Enter");
    pane.waitFor("Esc to Terminate", std::chrono::seconds(10));
  }
  line.startReading();
  Result result;
  auto start = Clock::now();
  line.writeAll(withEndMarker(data));
  std::optional<Clock::time_point> end = pane.waitFor(kEndMarker, std::chrono::minutes(10));
  if (end) result.seconds = secondsBetween(start, *end);
  std::error_code ignored;
  result.captured = std::filesystem::file_size(dir.path() + "/" + kCaptureFile, ignored);
  if (ignored) result.captured = 0;
  return result;
}

}  // namespace

int main() {
  std::string data = sampleText(false);
  int runs = envCount("ZL_BENCH_RUNS", 3);
  double t[2][2];  // [zephlink][capture]
  for (int program : {1, 0}) {
    for (int capture : {0, 1}) {
      std::vector<double> seconds;
      for (int run = 0; run < runs; ++run) {
        Result r = receive(program == 1, capture == 1, data);
        std::printf("%-8s capture %-3s %7.2f s  (%ju bytes captured)\n",
                    program ? "zephlink" : "picocom", capture ? "on" : "off", r.seconds,
                    r.captured);
        seconds.push_back(r.seconds);
      }
      t[program][capture] = median(seconds);
    }
  }
  printRow("Receive with capture on (PgDn NAME), 4 MiB over a pty",
           format("%.2f × the time without capture (%.2f s against %.2f s)", t[1][1] / t[1][0],
                  t[1][1], t[1][0]),
           format("picocom --logfile: %.2f × (%.2f s against %.2f s)", t[0][1] / t[0][0], t[0][1],
                  t[0][0]));
  return 0;
}
