// Graphics output against line data: 500 remote point commands arriving at
// 2,400 baud (240 bytes a second), one command at a time as a remote drawing
// a picture sends them, into zephlink on a terminal that shows sixel and, at
// the same time, into another on one that does not (block picture). Prints
// the bytes written to each terminal per byte received.
//
//   build/bench/graphics_output             (ZL_BENCH_POINTS=500, ZL_BENCH_BAUD=2400)

#include <cstdio>
#include <thread>

#include "support/process.h"
#include "support/remote_screen.h"
#include "support/zl_setup.h"

namespace {

using namespace zlbench;

struct Output {
  std::size_t in = 0, out = 0;
  double seconds = 0;
};

Output draw(bool sixel, const std::string& commands, double bytesPerSecond) {
  RemoteScreen screen({80, 25, sixel});
  screen.terminal().waitQuiet(std::chrono::milliseconds(300), std::chrono::seconds(5));
  std::size_t before = screen.terminal().output().size();
  auto start = Clock::now();
  screen.line().writePaced(commands, bytesPerSecond);
  screen.sync();
  screen.terminal().waitQuiet(std::chrono::milliseconds(300), std::chrono::seconds(30));
  return {commands.size(), screen.terminal().output().size() - before,
          secondsBetween(start, Clock::now())};
}

}  // namespace

int main() {
  int count = envCount("ZL_BENCH_POINTS", 500), baud = envCount("ZL_BENCH_BAUD", 2400);
  std::string commands = points(count);
  Output result[2];
  std::thread blocks([&] { result[0] = draw(false, commands, baud / 10.0); });
  result[1] = draw(true, commands, baud / 10.0);
  blocks.join();
  for (int sixel : {1, 0})
    std::printf("%-6s terminal: %zu bytes in, %zu bytes out in %.1f s\n", sixel ? "sixel" : "text",
                result[sixel].in, result[sixel].out, result[sixel].seconds);
  auto ratio = [&](int i) { return static_cast<double>(result[i].out) / result[i].in; };
  printRow(format("Graphics output: %d points at %d baud", count, baud),
           format("%.0f bytes out per byte in on a sixel terminal (%.2f MB for %zu bytes), %.1f "
                  "on a text terminal (block picture)",
                  ratio(1), result[1].out / 1e6, result[1].in, ratio(0)),
           "-");
  return 0;
}
