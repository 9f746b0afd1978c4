// Receive path benchmark: the same 4 MiB of text (plain, then ANSI-coloured)
// pushed through a pseudo-terminal line into zephlink and into picocom, each
// running in a real terminal (tmux at 80 x 25). Prints both rates and their
// ratio, then the idle CPU and wakeups per second of a running zephlink.
//
// Build the benchmarks (cmake --build build) and run: build/bench/receive_throughput

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "session/core/settings_file.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string run(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  while (std::size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  pclose(p);
  return out;
}

struct Line {
  int master = -1, slave = -1;
  std::string path;
  Line() {
    char name[256];
    openpty(&master, &slave, name, nullptr, nullptr);
    termios t;
    tcgetattr(slave, &t);
    cfmakeraw(&t);
    tcsetattr(slave, TCSANOW, &t);
    tcgetattr(master, &t);
    cfmakeraw(&t);
    tcsetattr(master, TCSANOW, &t);
    path = name;
  }
  ~Line() {
    stop = true;
    if (drainer.joinable()) drainer.join();
    close(master);
    close(slave);
  }
  void writeAll(const std::string& data) {
    std::size_t off = 0;
    while (off < data.size()) {
      ssize_t n = ::write(master, data.data() + off, data.size() - off);
      if (n > 0) {
        off += static_cast<std::size_t>(n);
        continue;
      }
      pollfd p{master, POLLOUT, 0};
      poll(&p, 1, 1000);
    }
  }
  // What the program sends back (XOFF and XON) is read and dropped, as a
  // remote would, so that the line never fills up that way.
  void startDraining() {
    drainer = std::thread([this] {
      char buf[4096];
      while (!stop) {
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, 100) > 0) (void)::read(master, buf, sizeof buf);
      }
    });
  }
  std::thread drainer;
  std::atomic<bool> stop{false};
};

// The settings file with the line on `port`, no margin alarm and no modem
// options to wait for.
std::string settingsFile(const std::string& port) {
  zl::SessionSettings settings;
  settings.value(zl::kBaudRate) = "9600";
  settings.value(zl::kMarginWidth) = "0";
  settings.value(zl::kCommPort) = port;
  settings.value(zl::kCommInit) = "";
  return zl::formatSettingsFile(settings);
}

std::string text(bool coloured) {
  std::string out;
  const char* words[] = {"The", "quick", "brown", "fox", "jumps", "over", "the", "lazy", "dog"};
  int n = 0;
  while (out.size() < 4u << 20) {
    std::string line;
    for (int w = 0; w < 9; ++w) {
      if (coloured) line += "\x1b[" + std::to_string(31 + (n + w) % 7) + "m";
      line += words[w];
      line += ' ';
    }
    out += line + std::to_string(n++) + "\r\n";
  }
  return out;
}

bool screenShows(const std::string& session, const std::string& marker) {
  return run("tmux capture-pane -p -t " + session).find(marker) != std::string::npos;
}

// Seconds from the first byte written to the marker on the screen.
double timeThrough(const std::string& session, Line& line, const std::string& data) {
  const std::string marker = "END-OF-BENCHMARK";
  auto start = Clock::now();
  line.writeAll(data + "\r\n" + marker + "\r\n");
  while (!screenShows(session, marker)) {
    if (Clock::now() - start > std::chrono::minutes(5)) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void startSession(const std::string& name, const std::string& dir, const std::string& command) {
  run("tmux kill-session -t " + name + " 2>/dev/null");
  run("tmux new-session -d -s " + name + " -x 80 -y 25 -c " + dir + " '" + command + "'");
}

std::string pidOf(const std::string& session) {
  std::string pid = run("tmux list-panes -t " + session + " -F '#{pane_pid}'");
  while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
  return pid;
}

long field(const std::string& file, const std::string& key) {
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + key.size());
  return -1;
}

long cpuTicks(const std::string& pid) {
  std::ifstream in("/proc/" + pid + "/stat");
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
  char tmpl[] = "/tmp/zl-bench-XXXXXX";
  std::string dir = mkdtemp(tmpl);
  for (bool coloured : {false, true}) {
    std::string data = text(coloured);
    double rates[2] = {0, 0};
    for (int program = 0; program < 2; ++program) {
      Line line;
      std::string session = "zlbench" + std::to_string(program);
      if (program == 0) {
        std::ofstream(dir + "/ra-comm.def") << settingsFile(line.path);
        startSession(session, dir, ZL_BINARY);
        while (!screenShows(session, "Proceed"))
          std::this_thread::sleep_for(std::chrono::milliseconds(50));
      } else {
        startSession(session, dir, "picocom -q -b 9600 --noreset --nolock " + line.path);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
      }
      line.startDraining();
      double secs = timeThrough(session, line, data);
      rates[program] = secs > 0 ? data.size() / secs : 0;
      run("tmux kill-session -t " + session);
    }
    std::printf("%-8s 4 MiB: zephlink %.2f MB/s, picocom %.2f MB/s, ratio %.2f\n",
                coloured ? "coloured" : "plain", rates[0] / 1e6, rates[1] / 1e6,
                rates[1] > 0 ? rates[0] / rates[1] : 0);
  }

  Line line;
  line.startDraining();
  std::ofstream(dir + "/ra-comm.def") << settingsFile(line.path);
  startSession("zlidle", dir, std::string("exec ") + ZL_BINARY);
  while (!screenShows("zlidle", "Proceed"))
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::this_thread::sleep_for(std::chrono::seconds(1));
  std::string pid = pidOf("zlidle");
  std::string status = "/proc/" + pid + "/status";
  long cpu0 = cpuTicks(pid);
  long sw0 =
      field(status, "voluntary_ctxt_switches:") + field(status, "nonvoluntary_ctxt_switches:");
  std::this_thread::sleep_for(std::chrono::seconds(10));
  long cpu1 = cpuTicks(pid);
  long sw1 =
      field(status, "voluntary_ctxt_switches:") + field(status, "nonvoluntary_ctxt_switches:");
  double hz = static_cast<double>(sysconf(_SC_CLK_TCK));
  std::printf("idle 10 s: CPU %.3f%%, wakeups %.1f per second\n", 100.0 * (cpu1 - cpu0) / hz / 10.0,
              (sw1 - sw0) / 10.0);
  run("tmux kill-session -t zlidle");
  run("rm -rf " + dir);
  return 0;
}
