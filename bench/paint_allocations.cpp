// Allocations of a one-pixel PAINT, two ways:
// - in the drawing code itself: Graphics::paint() on a pixel walled in by
//   four points, 1,000 times, with the allocation functions of this program
//   replaced by counting ones (on this thread only);
// - through the whole program: zephlink under valgrind's memcheck, receiving
//   the same walled-in pixel and 100 remote PAINT commands on it, against a
//   run with none; the difference of the heap totals, per command (this
//   includes the command parser and the screen updates the commands cause).
//
//   build/bench/paint_allocations

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <new>
#include <regex>

#include "console/graphics.h"
#include "support/process.h"
#include "support/remote_screen.h"
#include "support/temp_dir.h"
#include "support/zl_setup.h"

namespace {

thread_local bool tCounting = false;
thread_local long tAllocations = 0;
thread_local long tBytes = 0;

}  // namespace

void* operator new(std::size_t size) {
  if (tCounting) {
    ++tAllocations;
    tBytes += static_cast<long>(size);
  }
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// Not inlined, so that a compiler looking at a caller sees delete match new.
[[gnu::noinline]] void operator delete(void* p) noexcept {
  std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace {

using namespace zlbench;

constexpr zl::Point kHole{100, 100};

struct Heap {
  long allocations = -1;
  long bytes = -1;
};

Heap inProcess(int calls) {
  zl::Graphics g;
  g.setMode(zl::ScreenMode::Colour320);
  for (zl::Point p : {zl::Point{99, 100}, {101, 100}, {100, 99}, {100, 101}}) g.point(p, 3);
  tCounting = true;
  for (int i = 0; i < calls; ++i) g.paint(kHole, 1 + i % 2, 3);
  tCounting = false;
  return {tAllocations, tBytes};
}

// memcheck's "total heap usage: N allocs, N frees, N bytes allocated".
Heap heapTotals(const std::string& log) {
  std::ifstream in(log);
  std::string text(std::istreambuf_iterator<char>(in), {});
  std::smatch m;
  if (!std::regex_search(text, m,
                         std::regex("total heap usage: ([0-9,]+) allocs, [0-9,]+ frees, "
                                    "([0-9,]+) bytes allocated")))
    return {};
  auto number = [](std::string s) {
    std::erase(s, ',');
    return std::atol(s.c_str());
  };
  return {number(m[1]), number(m[2])};
}

Heap throughProgram(int commands) {
  zl::TempDir logs;
  std::string log = logs.path() + "/memcheck.log";
  Heap heap;
  {
    RemoteScreen screen({80, 25, false}, {"valgrind", "--log-file=" + log});
    std::string walls;
    for (auto [x, y] : {std::pair{99, 100}, {101, 100}, {100, 99}, {100, 101}})
      walls += remoteCommand(136, {std::to_string(x), std::to_string(y), "3"});
    screen.line().writeAll(walls);
    screen.sync();
    std::string paints;
    for (int i = 0; i < commands; ++i) paints += paintCommand(kHole.x, kHole.y, 1 + i % 2, 3);
    screen.line().writeAll(paints);
    screen.sync();
    screen.terminal().stop();
    heap = heapTotals(log);
  }
  return heap;
}

}  // namespace

int main() {
  const int calls = 1000, commands = 100;
  Heap direct = inProcess(calls);
  Heap none = throughProgram(0), some = throughProgram(commands);
  std::printf("Graphics::paint: %ld allocations, %ld bytes in %d calls\n", direct.allocations,
              direct.bytes, calls);
  std::printf(
      "zephlink under memcheck: %ld allocations, %ld bytes with no PAINT; %ld, %ld with %d\n",
      none.allocations, none.bytes, some.allocations, some.bytes, commands);
  printRow("One-pixel PAINT: allocations",
           format("Graphics::paint %.1f allocations, %.0f bytes a call; through the program %.1f "
                  "allocations, %.0f bytes a command",
                  static_cast<double>(direct.allocations) / calls,
                  static_cast<double>(direct.bytes) / calls,
                  static_cast<double>(some.allocations - none.allocations) / commands,
                  static_cast<double>(some.bytes - none.bytes) / commands),
           "-");
  return 0;
}
