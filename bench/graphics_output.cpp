// Graphics output benchmark: bytes sent to the terminal per byte received on
// the line while the remote draws 500 points, one command at a time, at 2,400
// baud (10 bits a byte, paced in real time).
//
// zephlink runs on a pseudo-terminal that acts as a sixel terminal: it answers
// the device attributes query with attribute 4, the sixel geometry query with
// the window's pixel size, and reports a window of 80 x 25 cells of 10 x 20
// pixels. The points go in through a second pseudo-terminal, the line. Prints
// the bytes in, the bytes out, their ratio and the number of sixel images.
//
// Build the benchmarks (cmake --build build) and run:
//   build/bench/graphics_output [ZEPHLINK]
// ZL_BENCH_POINTS (500), ZL_BENCH_BAUD (2400) and ZL_BENCH_CELL (10x20, the
// cell's pixels) change the run, and ZL_BENCH_BLOCKS=1 makes the terminal
// one without sixel, which gets the block-character picture; it takes about 13 bytes a point at the
// baud rate's 10 bits a byte (about 27 s).

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

#include "session/core/settings_file.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kCols = 80, kRows = 25;

int envInt(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v && std::atoi(v) > 0 ? std::atoi(v) : fallback;
}

void makeRaw(int fd) {
  termios t;
  tcgetattr(fd, &t);
  cfmakeraw(&t);
  tcsetattr(fd, TCSANOW, &t);
}

void writeAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n > 0) {
      data.remove_prefix(static_cast<std::size_t>(n));
    } else {
      pollfd p{fd, POLLOUT, 0};
      poll(&p, 1, 100);
    }
  }
}

// The terminal side: counts what the program writes and answers its queries
// as a sixel terminal, or as one without sixel.
class FakeTerminal {
 public:
  FakeTerminal(int master, bool sixel, int width, int height)
      : master_(master), sixel_(sixel), width_(width), height_(height) {
    reader_ = std::thread([this] { readLoop(); });
  }
  ~FakeTerminal() {
    stop_ = true;
    reader_.join();
  }
  // Resets the counts; returns the bytes and images counted before.
  std::pair<long, long> take() {
    std::lock_guard lock(mutex_);
    auto counts = std::pair{bytes_, images_};
    bytes_ = images_ = 0;
    return counts;
  }
  bool seen(std::string_view text) {
    std::lock_guard lock(mutex_);
    return everything_.find(text) != std::string::npos;
  }
  // Waits until nothing has come for `quiet`.
  void settle(Clock::duration quiet) {
    for (;;) {
      long before = lastByteAt_.load();
      std::this_thread::sleep_for(quiet);
      if (lastByteAt_.load() == before) return;
    }
  }

 private:
  void readLoop() {
    char buf[65536];
    std::string tail;
    while (!stop_) {
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 50) <= 0) continue;
      ssize_t n = ::read(master_, buf, sizeof buf);
      if (n <= 0) continue;
      lastByteAt_ = Clock::now().time_since_epoch().count();
      std::string seenNow = tail + std::string(buf, static_cast<std::size_t>(n));
      {
        std::lock_guard lock(mutex_);
        bytes_ += n;
        for (std::size_t i = seenNow.find("\x1bP"); i != std::string::npos;
             i = seenNow.find("\x1bP", i + 2))
          if (i + 2 > tail.size()) ++images_;
        if (everything_.size() < (1u << 20)) everything_ += std::string(buf, n);
      }
      answer(seenNow, tail.size(), "\x1b[c",
             sixel_ ? "\x1b[?63;1;2;4;6;9;15;22c" : "\x1b[?63;1;2;6;9;15;22c");
      answer(seenNow, tail.size(), "\x1b[?2;1",
             "\x1b[?2;0;" + std::to_string(width_) + ";" + std::to_string(height_) + "S");
      tail = seenNow.substr(seenNow.size() > 16 ? seenNow.size() - 16 : 0);
    }
  }
  // Answers a query that ends in the newly read part of `text`.
  void answer(const std::string& text, std::size_t old, std::string_view query,
              const std::string& reply) {
    for (std::size_t i = text.find(query); i != std::string::npos; i = text.find(query, i + 1))
      if (i + query.size() > old) writeAll(master_, reply);
  }

  int master_;
  bool sixel_;
  int width_, height_;
  std::thread reader_;
  std::atomic<bool> stop_{false};
  std::atomic<long> lastByteAt_{0};
  std::mutex mutex_;
  long bytes_ = 0, images_ = 0;
  std::string everything_;
};

std::string remoteCommand(int code, std::initializer_list<int> args) {
  std::string out{static_cast<char>(code), '\r'};
  for (int a : args) out += std::to_string(a) + '\r';
  return out + "\x9f\r";
}

// `data` written one byte at a time at `baud`, 10 bits a byte.
void sendPaced(int fd, const std::string& data, int baud) {
  const auto perByte = std::chrono::nanoseconds(10'000'000'000LL / baud);
  auto next = Clock::now();
  for (char c : data) {
    writeAll(fd, std::string_view(&c, 1));
    next += perByte;
    std::this_thread::sleep_until(next);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string binary = argc > 1 ? argv[1] : ZL_BINARY;
  const int points = envInt("ZL_BENCH_POINTS", 500);
  const int baud = envInt("ZL_BENCH_BAUD", 2400);
  const bool blocks = envInt("ZL_BENCH_BLOCKS", 0) == 1;
  int cellWidth = 10, cellHeight = 20;
  if (const char* cell = std::getenv("ZL_BENCH_CELL"))
    std::sscanf(cell, "%dx%d", &cellWidth, &cellHeight);
  char tmpl[] = "/tmp/zl-bench-graphics-XXXXXX";
  std::string dir = mkdtemp(tmpl);

  int lineMaster, lineSlave;
  char linePath[256];
  openpty(&lineMaster, &lineSlave, linePath, nullptr, nullptr);
  makeRaw(lineMaster);
  makeRaw(lineSlave);
  zl::SessionSettings settings;
  settings.value(zl::kBaudRate) = std::to_string(baud);
  settings.value(zl::kMarginWidth) = "0";
  settings.value(zl::kCommPort) = linePath;
  settings.value(zl::kCommInit) = "";
  std::ofstream(dir + "/ra-comm.def") << zl::formatSettingsFile(settings);

  int termMaster;
  winsize size{kRows, kCols, static_cast<unsigned short>(kCols * cellWidth),
               static_cast<unsigned short>(kRows * cellHeight)};
  pid_t child = forkpty(&termMaster, nullptr, nullptr, &size);
  if (child == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    setenv("TERM", "xterm", 1);
    execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  std::atomic<bool> done{false};
  std::thread lineDrainer([lineMaster, &done] {  // XON/XOFF and the like, dropped
    char buf[4096];
    while (!done) {
      pollfd p{lineMaster, POLLIN, 0};
      if (poll(&p, 1, 50) > 0 && (p.revents & POLLIN)) (void)::read(lineMaster, buf, sizeof buf);
    }
  });
  long bytesIn = 0, bytesOut = 0, images = 0;
  {
    FakeTerminal terminal(termMaster, !blocks, kCols * cellWidth, kRows * cellHeight);
    auto start = Clock::now();
    while (!terminal.seen("Proceed") && Clock::now() - start < 10s)
      std::this_thread::sleep_for(20ms);
    terminal.settle(500ms);
    terminal.take();

    std::string data = remoteCommand(135, {1});
    unsigned seed = 1;
    for (int i = 0; i < points; ++i) {
      seed = seed * 1103515245u + 12345u;
      int x = static_cast<int>(seed >> 8) % 320;
      seed = seed * 1103515245u + 12345u;
      int y = static_cast<int>(seed >> 8) % 200;
      data += remoteCommand(136, {x, y, 1 + i % 3});
    }
    sendPaced(lineMaster, data, baud);
    terminal.settle(1s);
    bytesIn = static_cast<long>(data.size());
    std::tie(bytesOut, images) = terminal.take();
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
  }
  done = true;
  lineDrainer.join();
  close(lineSlave);
  close(lineMaster);
  close(termMaster);
  std::printf(
      "graphics %d points at %d baud (%s, %d x %d cells of %d x %d): %ld bytes in, %ld bytes out "
      "in %ld sixel images, %.1f bytes out per byte in\n",
      points, baud, blocks ? "blocks" : "sixel", kCols, kRows, cellWidth, cellHeight, bytesIn,
      bytesOut, images, bytesIn > 0 ? static_cast<double>(bytesOut) / bytesIn : 0.0);
  std::system(("rm -rf " + dir).c_str());
  return 0;
}
