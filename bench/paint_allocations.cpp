// PAINT benchmark: heap allocations and time of one fill, for a fill of one
// pixel (a hole in a box) and for one of the whole screen. The counts come
// from a replaced global operator new, counted around the PAINT calls only.
//
// Build the benchmarks (cmake --build build) and run: build/bench/paint_allocations

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "console/graphics.h"

namespace {

long allocations = 0;
long long allocatedBytes = 0;
bool counting = false;

}  // namespace

void* operator new(std::size_t size) {
  if (counting) {
    ++allocations;
    allocatedBytes += static_cast<long long>(size);
  }
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

int main() {
  using Clock = std::chrono::steady_clock;
  struct Case {
    const char* name;
    bool onePixel;
  } cases[] = {{"one pixel", true}, {"whole screen", false}};
  for (const Case& c : cases) {
    zl::Graphics g;
    g.setMode(zl::ScreenMode::Colour320);
    if (c.onePixel) g.box({99, 99}, {101, 101}, 1);
    constexpr int kCalls = 2000;
    allocations = allocatedBytes = 0;
    auto start = Clock::now();
    counting = true;
    for (int i = 0; i < kCalls; ++i) g.paint({100, 100}, 2 + i % 2, 1);
    counting = false;
    double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count() / kCalls;
    std::printf("PAINT of %s: %.2f allocations, %.0f bytes allocated, %.2f us per call\n", c.name,
                static_cast<double>(allocations) / kCalls,
                static_cast<double>(allocatedBytes) / kCalls, us);
  }
  return 0;
}
