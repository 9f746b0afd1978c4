// Built-in modem path: 4 MiB of text from a loopback TCP server, received by
// zephlink through its built-in modem (ATDT 127.0.0.1:port, raw bytes), and by
// telnet and nc from the same server, each in tmux at 80 x 25. Prints the
// times (first byte sent to the end marker on the screen), their ratios, and
// what each program wrote to its terminal: write calls, bytes, and calls per
// second (zephlink writes each screen update in one call, so that is its rate
// of screen updates; a full pty may split one).
//
//   build/bench/modem_throughput            (ZL_BENCH_RUNS=3: median of 3 runs)

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <optional>
#include <thread>

#include "support/process.h"
#include "support/sample_text.h"
#include "support/temp_dir.h"
#include "support/tmux_pane.h"
#include "support/zl_setup.h"

namespace {

using namespace zlbench;

// Accepts one call on 127.0.0.1 (a port of the system's choosing), sends it
// the data, then reads and drops what the caller sends until it is destroyed.
class FloodServer {
 public:
  explicit FloodServer(std::string data) : data_(std::move(data)) {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    listen(listener_, 1);
    socklen_t len = sizeof addr;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  ~FloodServer() {
    stop_ = true;
    thread_.join();
    close(listener_);
  }
  int port() const { return port_; }
  std::optional<Clock::time_point> accepted() const {
    std::lock_guard lock(mutex_);
    return accepted_;
  }

 private:
  bool readable(int fd) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, 50) > 0;
  }
  void serve() {
    while (!stop_ && !readable(listener_)) {
    }
    if (stop_) return;
    int call = accept(listener_, nullptr, nullptr);
    {
      std::lock_guard lock(mutex_);
      accepted_ = Clock::now();
    }
    for (std::size_t off = 0; off < data_.size() && !stop_;) {
      ssize_t n = send(call, data_.data() + off, data_.size() - off, MSG_NOSIGNAL);
      if (n <= 0) break;
      off += static_cast<std::size_t>(n);
    }
    char buf[4096];
    while (!stop_)
      if (readable(call) && read(call, buf, sizeof buf) <= 0) break;
    close(call);
  }

  std::string data_;
  int listener_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::optional<Clock::time_point> accepted_;
};

struct Result {
  double seconds = -1;
  WriteCounters written;
};

enum class Program { Zephlink, Telnet, Nc };
constexpr const char* kNames[] = {"zephlink", "telnet", "nc"};

Result receive(Program program, const std::string& data, const std::string& dir) {
  FloodServer server(withEndMarker(data));
  std::string port = std::to_string(server.port());
  std::string command = program == Program::Zephlink ? std::string(ZL_BINARY)
                        : program == Program::Telnet ? "telnet 127.0.0.1 " + port
                                                     : "nc 127.0.0.1 " + port;
  TmuxPane pane("zlmodem", dir, command);
  if (program == Program::Zephlink) {
    pane.waitFor(kProceed, std::chrono::seconds(10));
  }
  // telnet and nc call at once, so theirs count from their start; zephlink's
  // count from the dial (its start-up screen left out).
  pid_t pid = pane.pid();
  WriteCounters before;
  if (program == Program::Zephlink) {
    before = writeCounters(pid);
    pane.sendKeys("-l 'ATDT 127.0.0.1:" + port + "'");
    pane.sendKeys("Enter");
  }
  Result result;
  std::optional<Clock::time_point> end = pane.waitFor(kEndMarker, std::chrono::minutes(5));
  std::optional<Clock::time_point> start = server.accepted();
  WriteCounters after = writeCounters(pid);
  if (!start || !end) return result;
  result.seconds = secondsBetween(*start, *end);
  result.written = {after.calls - before.calls, after.bytes - before.bytes};
  return result;
}

std::string describe(const char* name, double seconds, const Result& r) {
  return format("%s %.2f s; %ld writes, %.2f MB to the terminal, %.0f writes/s", name, seconds,
                r.written.calls, r.written.bytes / 1e6, r.written.calls / seconds);
}

}  // namespace

int main() {
  zl::TempDir dir;
  writeSettings(dir.path(), "COM1:");
  std::string data = sampleText(false);
  int runs = envCount("ZL_BENCH_RUNS", 3);
  std::vector<double> seconds[3];
  Result last[3];
  for (int run = 0; run < runs; ++run) {
    for (Program p : {Program::Zephlink, Program::Telnet, Program::Nc}) {
      Result r = receive(p, data, dir.path());
      int i = static_cast<int>(p);
      std::printf("run %d: %-8s %6.2f s  %6ld writes  %9ld bytes\n", run + 1, kNames[i], r.seconds,
                  r.written.calls, r.written.bytes);
      seconds[i].push_back(r.seconds);
      last[i] = r;
    }
  }
  double t[3];
  for (int i = 0; i < 3; ++i) t[i] = median(seconds[i]);
  printRow("4 MiB through the built-in modem (TCP) into tmux",
           format("%.2f × telnet's time, %.2f × nc's; ", t[0] / t[1], t[0] / t[2]) +
               describe("zephlink", t[0], last[0]),
           describe("telnet", t[1], last[1]) + "; " + describe("nc", t[2], last[2]));
  return 0;
}
