// End of an XMODEM receive: 1 MiB of random bytes sent by `sx -X` over a
// pseudo-terminal line with no rate limit, received by zephlink (PgDn
// DATA.BIN=X, in tmux at 80 x 25) and, in the same run, by lrzsz's rx. The
// bench relays the line between two pseudo-terminals and stamps what passes:
// the receiver's first request, the end of the last data block, the EOT and
// the ACK of the EOT. Prints the total time (first request to the EOT's ACK),
// the data time (first request to the last block), and the wait between the
// EOT and its ACK.
//
//   build/bench/xmodem_receive_end          (ZL_BENCH_BYTES=1048576)

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <random>
#include <thread>

#include "support/process.h"
#include "support/pty_line.h"
#include "support/temp_dir.h"
#include "support/tmux_pane.h"
#include "support/zl_setup.h"

namespace {

using namespace zlbench;

constexpr unsigned char kSoh = 0x01, kEot = 0x04, kAck = 0x06, kNak = 0x15;

// What passed on the line, and when.
struct Timeline {
  std::optional<Clock::time_point> firstRequest, lastBlock, eot, eotAck;
  int blocks = 0;
};

// Relays sender <-> receiver and keeps the timeline. Frames are 132 bytes
// after a NAK (checksum) and 133 after a "C" (CRC), counted from SOH.
class XmodemRelay {
 public:
  XmodemRelay(PtyLine& sender, PtyLine& receiver) : sender_(sender), receiver_(receiver) {
    thread_ = std::thread([this] { relay(); });
  }
  ~XmodemRelay() {
    stop_ = true;
    thread_.join();
  }
  Timeline timeline() const {
    std::lock_guard lock(mutex_);
    return timeline_;
  }

 private:
  void relay() {
    char buf[4096];
    while (!stop_) {
      pollfd p[2] = {{sender_.master(), POLLIN, 0}, {receiver_.master(), POLLIN, 0}};
      if (poll(p, 2, 50) <= 0) continue;
      for (int side = 0; side < 2; ++side) {
        if (!(p[side].revents & POLLIN)) continue;
        ssize_t n = read(p[side].fd, buf, sizeof buf);
        if (n <= 0) continue;
        std::string_view bytes(buf, static_cast<std::size_t>(n));
        note(side == 0, bytes, Clock::now());
        (side == 0 ? receiver_ : sender_).writeAll(bytes);
      }
    }
  }
  void note(bool fromSender, std::string_view bytes, Clock::time_point at) {
    std::lock_guard lock(mutex_);
    for (unsigned char c : bytes) {
      if (!fromSender) {
        if (!timeline_.firstRequest && (c == kNak || c == 'C')) {
          timeline_.firstRequest = at;
          frameLength_ = c == 'C' ? 133 : 132;
        }
        if (timeline_.eot && !timeline_.eotAck && c == kAck) timeline_.eotAck = at;
      } else if (inFrame_ > 0) {
        if (++inFrame_ == frameLength_) {
          inFrame_ = 0;
          ++timeline_.blocks;
          timeline_.lastBlock = at;
        }
      } else if (c == kSoh) {
        inFrame_ = 1;
      } else if (c == kEot && !timeline_.eot) {
        timeline_.eot = at;
      }
    }
  }

  PtyLine& sender_;
  PtyLine& receiver_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  Timeline timeline_;
  int frameLength_ = 132;
  int inFrame_ = 0;
};

struct Result {
  Timeline line;
  bool same = false;
};

Result receive(bool zephlink, const std::string& data) {
  zl::TempDir dir;
  dir.write("source.bin", data);
  PtyLine senderSide, receiverSide;
  XmodemRelay relay(senderSide, receiverSide);
  std::optional<TmuxPane> pane;
  pid_t rx = -1;
  if (zephlink) {
    writeSettings(dir.path(), receiverSide.path());
    pane.emplace("zlxmodem", dir.path(), ZL_BINARY);
    pane->waitFor(kProceed, std::chrono::seconds(10));
  }
  pid_t sx = spawnOnTerminal({"/usr/bin/sx", "-X", "source.bin"}, senderSide.path(), dir.path(),
                             dir.path() + "/sx.log");
  // sx empties its input when it sets up the line: a request before that is
  // lost, and costs the receiver its retry time.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  if (zephlink) {
    pane->sendKeys("NPage");
    pane->waitFor(kFilePrompt, std::chrono::seconds(10));
    pane->sendKeys("-l DATA.BIN=X");
    pane->sendKeys("Enter");
  } else {
    rx = spawnOnTerminal({"/usr/bin/rx", "DATA.BIN"}, receiverSide.path(), dir.path(),
                         dir.path() + "/rx.log");
  }
  waitExit(sx, std::chrono::minutes(2));
  if (rx > 0) waitExit(rx, std::chrono::seconds(30));
  if (zephlink) pane->waitFor("Receipt Of File", std::chrono::seconds(30));
  Result result;
  result.line = relay.timeline();
  std::string got = dir.read("DATA.BIN");
  result.same = got.size() >= data.size() && got.compare(0, data.size(), data) == 0;
  return result;
}

// Median seconds over the runs: total, data, and the wait after the EOT;
// empty when a run failed.
struct Figures {
  std::vector<double> total, data, eotWait;
  int failed = 0;
  void add(const Result& r) {
    const Timeline& t = r.line;
    if (!r.same || !t.firstRequest || !t.lastBlock || !t.eot || !t.eotAck) {
      ++failed;
      return;
    }
    total.push_back(secondsBetween(*t.firstRequest, *t.eotAck));
    data.push_back(secondsBetween(*t.firstRequest, *t.lastBlock));
    eotWait.push_back(secondsBetween(*t.eot, *t.eotAck));
  }
  std::string describe(const char* name) const {
    return format("%s %.2f s, of which %.2f s data; the EOT waited %.2f s for its ACK%s", name,
                  median(total), median(data), median(eotWait),
                  failed ? format(" (%d runs FAILED)", failed).c_str() : "");
  }
};

}  // namespace

int main() {
  std::string data(static_cast<std::size_t>(envCount("ZL_BENCH_BYTES", 1 << 20)), '\0');
  std::mt19937 random(18);
  for (char& c : data) c = static_cast<char>(random());
  int runs = envCount("ZL_BENCH_RUNS", 3);
  Figures zl, rx;
  for (int run = 0; run < runs; ++run) {
    for (bool zephlink : {true, false}) {
      Result r = receive(zephlink, data);
      (zephlink ? zl : rx).add(r);
      Figures one;
      one.add(r);
      std::printf("run %d: %s\n", run + 1, one.describe(zephlink ? "zephlink" : "rx").c_str());
    }
  }
  printRow(format("XMODEM receive of %zu KiB over a pty from sx -X", data.size() / 1024),
           zl.describe("zephlink"), rx.describe("rx"));
  return 0;
}
