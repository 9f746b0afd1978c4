// WMODEM through the line simulator: the program on the rig at side a, the
// far end at side b, with clean lines of several speeds and latencies and
// with seeded damage. Every run must end with the file as it was sent or
// with a clean cancel; blocks that arrive damaged only in their last two
// bytes pass the checksum (it does not cover them) and are counted.
//
// The test command moves small files; bench/wmodem_linesim.sh runs the same
// paths with 1 MiB (ZL_SOAK_BYTES sets the size).

#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "support/linesim_process.h"
#include "support/same_bytes.h"
#include "wmodem_rig.h"

namespace zl::test {
namespace {

// What the kernel side of a tty holds each way: the program's writes wait
// for room, and what arrives waits there while the receive buffer is full.
constexpr std::size_t kLineBuffer = 4096;
// A user who sees nothing move for this long presses End.
constexpr double kPatienceSeconds = 30;

struct LineRun {
  const char* name;
  char direction;  // the program's: 'S' it sends, 'R' it receives
  std::vector<std::string> line;
  std::size_t bytes;
};

void PrintTo(const LineRun& run, std::ostream* os) {
  *os << run.name;
}

struct RunResult {
  bool completed = false;  // the file ended with "CON"
  bool cleanCancel = false;
  bool userPressedEnd = false;
  int blocks = 0;
  int damagedPassed = 0;  // blocks that differ from the original
  bool sizeRight = false;
  double seconds = 0;
  std::string screen;  // the program's, at the end
  std::string farEnd;  // what the far end saw of the program's records
  std::string damage;  // what the simulator did, both ways
};

// What the simulator did in each direction, from its report: "a->b: 3 bits
// flipped" (counts of 0 left out).
std::string damageOf(const std::string& report) {
  std::string out;
  for (const char* direction : {"a->b: ", "b->a: "}) {
    const std::size_t at = report.find(direction);
    if (at == std::string::npos) continue;
    const std::string line = report.substr(at, report.find('\n', at) - at);
    std::string counts;
    std::size_t item = line.find(", ");
    while (item != std::string::npos) {
      const std::size_t next = line.find(", ", item + 2);
      const std::string count = line.substr(item + 2, next - item - 2);
      if (!count.starts_with("0 ")) counts += (counts.empty() ? "" : ", ") + count;
      item = next;
    }
    if (!counts.empty()) out += (out.empty() ? "" : "; ") + std::string(direction) + counts;
  }
  return out.empty() ? "clean" : out;
}

std::size_t soakBytes(std::size_t otherwise) {
  const char* bytes = std::getenv("ZL_SOAK_BYTES");
  return bytes ? std::strtoull(bytes, nullptr, 10) : otherwise;
}

long baudOf(const LineRun& run) {
  for (std::size_t i = 0; i + 1 < run.line.size(); ++i)
    if (run.line[i] == "--baud") return std::stol(run.line[i + 1]);
  return 115200;
}

int differingBlocks(const std::string& got, const std::string& want, std::size_t size) {
  int n = 0;
  for (std::size_t at = 0; at < std::min(got.size(), want.size()); at += size)
    if (got.compare(at, size, want, at, size) != 0) ++n;
  return n;
}

RunResult runThroughLineSim(const LineRun& run, std::size_t bytes) {
  WmodemRig t;
  LineSimProcess sim(run.line);
  const int a = openPeer(sim.pathA());
  const int b = openPeer(sim.pathB());
  const std::string data = randomFile(bytes, static_cast<unsigned>(bytes) ^ 0x5eed);
  std::optional<FarEndReceiver> receiver;
  std::optional<FarEndSender> sender;
  std::string toA, toB;
  t.rig.wire.room = kLineBuffer;
  t.rig.wire.onWrite = [&](const std::string& written) { toA += written; };
  if (run.direction == 'S') {
    t.rig.writeFile("DATA.BIN", data);
    receiver.emplace();
    t.startTransfer(request('S', "DATA.BIN"));
  } else {
    sender.emplace(data);
    t.startTransfer(request('R', "GOT.BIN"));
  }

  const auto began = std::chrono::steady_clock::now();
  const auto cap = std::chrono::seconds(120 + 4 * static_cast<long>(bytes) * 10 / baudOf(run));
  double quiet = 0;
  RunResult result;
  std::array<char, kLineBuffer> buf;
  // Until the program is back in the terminal loop and its last record is
  // on its way.
  while (!t.returned || !toA.empty()) {
    if (std::chrono::steady_clock::now() - began > cap) {
      ADD_FAILURE() << run.name << ": no end within " << cap.count() << " s\n"
                    << t.rig.screenText();
      break;
    }
    if (sender && toB.size() < kLineBuffer) toB += sender->next(kLineBuffer - toB.size());
    const bool roomForA = t.rig.wire.incoming.size() < kLineBuffer;
    pollfd p[2] = {
        {a, static_cast<short>((roomForA ? POLLIN : 0) | (toA.empty() ? 0 : POLLOUT)), 0},
        {b, static_cast<short>(POLLIN | (toB.empty() ? 0 : POLLOUT)), 0}};
    poll(p, 2, 10);
    bool moved = false;
    if (p[0].revents & POLLOUT) {
      const ssize_t n = write(a, toA.data(), toA.size());
      if (n > 0) toA.erase(0, static_cast<std::size_t>(n)), moved = true;
    }
    t.rig.wire.room = kLineBuffer - std::min(toA.size(), kLineBuffer);
    if (p[0].revents & POLLIN) {
      const ssize_t n = read(a, buf.data(), kLineBuffer - t.rig.wire.incoming.size());
      if (n > 0) t.rig.receive(std::string_view(buf.data(), static_cast<std::size_t>(n)));
      moved = moved || n > 0;
    }
    if (p[1].revents & POLLIN) {
      const ssize_t n = read(b, buf.data(), buf.size());
      const std::string_view got(buf.data(), n > 0 ? static_cast<std::size_t>(n) : 0);
      if (receiver) toB += receiver->take(got);
      if (sender) sender->take(got);
      moved = moved || n > 0;
    }
    if ((p[1].revents & POLLOUT) && !toB.empty()) {
      const ssize_t n = write(b, toB.data(), toB.size());
      if (n > 0) toB.erase(0, static_cast<std::size_t>(n)), moved = true;
    }
    if (moved) {
      t.rig.run();
      quiet = 0;
    } else {
      t.rig.runFor(1 / kTicksPerSecond);
      quiet += 1 / kTicksPerSecond;
    }
    if (quiet > kPatienceSeconds && !result.userPressedEnd && !t.returned) {
      t.rig.key(extendedKey(scan::kEnd));
      result.userPressedEnd = true;
    }
  }
  // The far end reads the program's last record.
  const auto drained = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
  while (std::chrono::steady_clock::now() < drained) {
    pollfd p{b, POLLIN, 0};
    if (poll(&p, 1, 10) > 0 && (p.revents & POLLIN)) {
      const ssize_t n = read(b, buf.data(), buf.size());
      const std::string_view got(buf.data(), n > 0 ? static_cast<std::size_t>(n) : 0);
      if (receiver) receiver->take(got);
      if (sender) sender->take(got);
    }
  }
  close(a);
  close(b);
  result.damage = damageOf(sim.stop());
  result.screen = t.rig.screenText();
  for (const PeerRecord& r : receiver ? receiver->records() : sender->records()) {
    if (r.kind == RecordKind::kData) result.farEnd += std::to_string(r.block()) + " ";
    if (r.kind == RecordKind::kStatus) result.farEnd += r.word() + " ";
    if (r.kind == RecordKind::kFileInfo) result.farEnd += "FIR(" + r.fileInfo().firstBlock + ") ";
  }
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();

  result.completed = !t.outcomes.empty() && t.outcomes[0] == FileOutcome::kEnded;
  const bool farEndTold = receiver ? receiver->cancelled() : sender->cancelled();
  result.cleanCancel = !result.completed && t.returned && farEndTold;
  // The far end keeps whole blocks; the program adds the end-of-file mark.
  const std::string got =
      receiver ? receivedForm(receiver->file(), 512) : t.rig.readFile("GOT.BIN");
  const std::string want = receivedForm(data, 512);
  result.blocks = static_cast<int>((data.size() + 511) / 512);
  result.damagedPassed = differingBlocks(got, want, 512);
  result.sizeRight = got.size() == want.size();
  const char* verdict = result.completed     ? "completed"
                        : result.cleanCancel ? "clean cancel"
                                             : "FAILED";
  // A cancelled file lacks blocks: only a whole one tells damage apart.
  const std::string passed = result.completed ? std::to_string(result.damagedPassed) : "-";
  std::printf(
      "wmodem-linesim %-26s %-12s %7zu bytes %4d blocks %3s damaged passed the checksum"
      "%s %6.1f s  [%s]\n",
      run.name, verdict, bytes, result.blocks, passed.c_str(),
      result.userPressedEnd ? " (stalled: End pressed)" : "", result.seconds,
      result.damage.c_str());
  std::fflush(stdout);
  return result;
}

// The damage these runs ask of the simulator: a burst loses exactly its
// bytes in its direction; bit errors flip single bits at about the rate
// asked, the same ones for the same seed.
TEST(LineSimDamage, BurstsAndBitErrors) {
  const std::string input = randomFile(50'000, 9);
  {
    LineSimProcess sim({"--burst-ab", "1000:2000"});
    const int a = openPeer(sim.pathA());
    const int b = openPeer(sim.pathB());
    const std::string want = input.substr(0, 1000) + input.substr(3000);
    EXPECT_TRUE(sameBytes(pushThrough(a, input, b, want.size()), want));
    EXPECT_TRUE(sameBytes(pushThrough(b, input, a, input.size()), input));
    EXPECT_EQ(damageOf(sim.stop()), "a->b: 2000 lost in a burst");
    close(a);
    close(b);
  }
  std::string first;
  for (int run = 0; run < 2; ++run) {
    LineSimProcess sim({"--bit-errors", "1e-3", "--seed", "4"});
    const int a = openPeer(sim.pathA());
    const int b = openPeer(sim.pathB());
    const std::string got = pushThrough(a, input, b, input.size());
    ASSERT_EQ(got.size(), input.size());
    int flipped = 0;
    for (std::size_t i = 0; i < got.size(); ++i)
      flipped += std::popcount(static_cast<unsigned char>(got[i] ^ input[i]));
    EXPECT_EQ(damageOf(sim.stop()), "a->b: " + std::to_string(flipped) + " bits flipped");
    EXPECT_GT(flipped, 300);  // 400 expected
    EXPECT_LT(flipped, 500);
    if (run == 0) first = got;
    EXPECT_TRUE(sameBytes(got, first));
    close(a);
    close(b);
  }
}

class WmodemLineSim : public ::testing::TestWithParam<LineRun> {};

TEST_P(WmodemLineSim, EndsWithTheFileOrACleanCancel) {
  const LineRun& run = GetParam();
  const RunResult result = runThroughLineSim(run, soakBytes(run.bytes));
  EXPECT_TRUE(result.completed || result.cleanCancel)
      << run.name << "\n"
      << result.screen << "far end saw: " << result.farEnd;
  if (result.completed) {
    EXPECT_TRUE(result.sizeRight);
  }
  // On a clean line everything arrives as it was.
  const bool damaging = std::any_of(run.line.begin(), run.line.end(), [](const std::string& o) {
    return o == "--bit-errors" || o == "--drop" || o.starts_with("--burst");
  });
  if (!damaging) {
    EXPECT_TRUE(result.completed);
    EXPECT_EQ(result.damagedPassed, 0);
  }
}

const std::vector<std::string> kFast = {"--baud", "115200"};
std::vector<std::string> fast(std::vector<std::string> more) {
  std::vector<std::string> line = kFast;
  line.insert(line.end(), more.begin(), more.end());
  return line;
}

const LineRun kRuns[] = {
    {"clean9600", 'S', {"--baud", "9600"}, 8 * 1024},
    {"clean115200Send", 'S', kFast, 32 * 1024},
    {"clean115200Receive", 'R', kFast, 32 * 1024},
    {"latency10msSend", 'S', fast({"--latency-ms", "10"}), 32 * 1024},
    {"latency100msReceive", 'R', fast({"--latency-ms", "100"}), 32 * 1024},
    {"bitErrors1e5Send", 'S', fast({"--bit-errors", "1e-5", "--seed", "1"}), 32 * 1024},
    {"bitErrors1e5Receive", 'R', fast({"--bit-errors", "1e-5", "--seed", "2"}), 32 * 1024},
    {"bitErrors1e4Send", 'S', fast({"--bit-errors", "1e-4", "--seed", "3"}), 32 * 1024},
    {"bitErrors1e4Receive", 'R', fast({"--bit-errors", "1e-4", "--seed", "4"}), 32 * 1024},
    {"dropsAndDuplicatesSend", 'S', fast({"--drop", "1e-4", "--dup", "1e-4", "--seed", "5"}),
     32 * 1024},
    {"dropsAndDuplicatesReceive", 'R', fast({"--drop", "1e-4", "--dup", "1e-4", "--seed", "6"}),
     32 * 1024},
    {"burstSend", 'S', fast({"--burst-ab", "20000:2000"}), 32 * 1024},
    {"burstReceive", 'R', fast({"--burst-ba", "20000:2000"}), 32 * 1024},
};

INSTANTIATE_TEST_SUITE_P(Runs, WmodemLineSim, ::testing::ValuesIn(kRuns),
                         [](const ::testing::TestParamInfo<LineRun>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace zl::test
