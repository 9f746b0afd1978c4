// The line simulator tool, run as a process between two pseudo-terminals.
// Its timing is the benchmark's business; these check what arrives.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <string>

#include "support/child_process.h"
#include "support/linesim_process.h"
#include "support/same_bytes.h"
#include "transfer/line_model.h"

namespace zl::test {
namespace {

std::string randomBytes(std::size_t n, std::uint32_t seed) {
  std::minstd_rand gen(seed);
  std::string s(n, '\0');
  // The shift drops the generator's weakest bits, and the cast keeps the next eight.
  for (char& c : s) c = static_cast<char>(gen() >> 8);
  return s;
}

std::string allByteValues(int times) {
  std::string s;
  for (int t = 0; t < times; ++t) {
    for (int c = 0; c < 256; ++c) s += static_cast<char>(c);
  }
  return s;
}

// Both peers of a running simulator, closed at the end.
struct Peers {
  explicit Peers(const LineSimProcess& sim) : a(openPeer(sim.pathA())), b(openPeer(sim.pathB())) {}
  ~Peers() {
    close(a);
    close(b);
  }
  int a;
  int b;
};

// What the model says one direction delivers for `input`.
std::string modelOutput(const LineDirectionConfig& config, std::uint64_t seed, unsigned stream,
                        const std::string& input) {
  // The hour is virtual and makes due whatever a rate or latency in the configuration would hold
  // back.
  LineDirection line(config, seed, stream);
  line.send(input, Duration{});
  return line.takeDue(std::chrono::hours(1));
}

TEST(LineSim, PassesEveryByteValueBothWays) {
  LineSimProcess sim;
  // Declared after the simulator and so destroyed before it: the peers close while the process
  // object still exists.
  Peers peers(sim);
  const std::string input = allByteValues(64);
  EXPECT_TRUE(sameBytes(pushThrough(peers.a, input, peers.b, input.size()), input));
  EXPECT_TRUE(sameBytes(pushThrough(peers.b, input, peers.a, input.size()), input));
  // 64 rounds of 256 values make the 16384 bytes of the report.
  EXPECT_NE(sim.stop().find("a->b: 16384 bytes, 0 dropped"), std::string::npos);
}

TEST(LineSim, FaultsFollowTheSeedInEachDirection) {
  const std::string input = randomBytes(50'000, 5);
  const FaultRates rates{.drop = 0.01, .duplicate = 0.01, .corrupt = 0.01};
  struct Case {
    std::vector<std::string> options;
    std::uint64_t seed;
    FaultRates ab;
    FaultRates ba;
  };
  // A plain option sets the rate for both directions, one ending in -ab or -ba for that direction
  // only. The second case differs from the first only in its seed.
  const Case cases[] = {
      {{"--drop", "0.01", "--dup", "0.01", "--corrupt", "0.01", "--seed", "42"}, 42, rates, rates},
      {{"--drop", "0.01", "--dup", "0.01", "--corrupt", "0.01", "--seed", "43"}, 43, rates, rates},
      {{"--corrupt-ba", "0.02", "--seed", "42"}, 42, {}, {.corrupt = 0.02}},
      {{"--drop-ab", "0.03", "--seed", "42"}, 42, {.drop = 0.03}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options[0] + " seed " + std::to_string(c.seed));
    // Stream 0 is a to b and stream 1 is b to a, so the same input meets different faults each
    // way.
    const std::string ab = modelOutput({.faults = c.ab}, c.seed, 0, input);
    const std::string ba = modelOutput({.faults = c.ba}, c.seed, 1, input);
    // Each case gets its own process, because the model's output is that of a direction which has
    // carried nothing before.
    LineSimProcess sim(c.options);
    Peers peers(sim);
    // Drops and duplicates change the length, so the number of bytes to wait for comes from the
    // model and not from the input.
    EXPECT_TRUE(sameBytes(pushThrough(peers.a, input, peers.b, ab.size()), ab));
    EXPECT_TRUE(sameBytes(pushThrough(peers.b, input, peers.a, ba.size()), ba));
  }
}

TEST(LineSim, KeepsOrderUnderLatencyAndRateBothWaysAtOnce) {
  LineSimProcess sim({"--baud", "115200", "--latency-ms", "5", "--dup", "0.01", "--seed", "9"});
  Peers peers(sim);
  struct Flow {
    int from;
    int to;
    // A view of what is still to be written; the string behind it must outlive the flow.
    std::string_view left;
    std::string expect;
    std::string got = {};
  };
  const std::string there = randomBytes(5'000, 1);
  const std::string back = randomBytes(5'000, 2);
  // The model gets the faults but neither baud nor latency, since timing does not change which
  // bytes are hit.
  Flow flows[] = {
      {peers.a, peers.b, there, modelOutput({.faults = {.duplicate = 0.01}}, 9, 0, there)},
      {peers.b, peers.a, back, modelOutput({.faults = {.duplicate = 0.01}}, 9, 1, back)}};
  // Both peers talk at once in small writes, each reading what comes.
  const auto busy = [&] {
    return std::any_of(std::begin(flows), std::end(flows), [](const Flow& f) {
      return !f.left.empty() || f.got.size() < f.expect.size();
    });
  };
  while (busy()) {
    pollfd p[4];
    for (int i = 0; i < 2; ++i) {
      const Flow& f = flows[i];
      // Each flow has two slots, the writing end at 2i and the reading end at 2i + 1. A side that
      // is done asks for no events; otherwise an always writable end would wake poll at once and
      // the loop would spin.
      p[2 * i] = {f.from, static_cast<short>(f.left.empty() ? 0 : POLLOUT), 0};
      p[2 * i + 1] = {f.to, static_cast<short>(f.got.size() < f.expect.size() ? POLLIN : 0), 0};
    }
    // Ten seconds without an event on either flow count as a stall and end the test.
    ASSERT_GT(poll(p, 4, 10'000), 0);
    for (int i = 0; i < 2; ++i) {
      Flow& f = flows[i];
      if (p[2 * i].revents & POLLOUT) {
        const ssize_t n = write(f.from, f.left.data(), std::min<std::size_t>(f.left.size(), 100));
        // A write may take fewer bytes than offered, so only the accepted ones are removed and the
        // rest go in a later round.
        if (n > 0) f.left.remove_prefix(static_cast<std::size_t>(n));
      }
      if (p[2 * i + 1].revents & POLLIN) {
        char buf[512];
        const ssize_t n = read(f.to, buf, sizeof buf);
        // A read may bring more than was expected; the surplus is kept so that the comparison at
        // the end notices it.
        if (n > 0) f.got.append(buf, static_cast<std::size_t>(n));
      }
    }
  }
  EXPECT_TRUE(sameBytes(flows[0].got, flows[0].expect));
  EXPECT_TRUE(sameBytes(flows[1].got, flows[1].expect));
}

TEST(LineSim, APeerMayCloseAndReopenItsEnd) {
  LineSimProcess sim;
  const int a = openPeer(sim.pathA());
  for (int round = 0; round < 3; ++round) {
    // Only the b end is reopened; a stays open throughout and must work with each new peer.
    const int b = openPeer(sim.pathB());
    const std::string text = "round " + std::to_string(round);
    EXPECT_TRUE(sameBytes(pushThrough(a, text, b, text.size()), text));
    EXPECT_TRUE(sameBytes(pushThrough(b, text, a, text.size()), text));
    close(b);
  }
  close(a);
}

TEST(LineSim, ExitsOnHangupWhenAsked) {
  LineSimProcess sim({"--exit-on-hangup"});
  const int a = openPeer(sim.pathA());
  const int b = openPeer(sim.pathB());
  EXPECT_EQ(pushThrough(a, "bye", b, 3), "bye");
  // Only one end hangs up while b stays open, so a single hangup has to be enough.
  close(a);
  EXPECT_EQ(sim.waitExit(std::chrono::seconds(10)), 0);
  close(b);
}

TEST(LineSim, RelaysAnExistingTerminalRestoresItsSettingsAndEndsOnItsHangup) {
  int master = -1;
  int slave = -1;
  char name[128] = {};
  // The test keeps both ends: the simulator opens the slave by name, and the master plays the
  // device at its far end.
  ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
  termios before{};
  ASSERT_EQ(tcgetattr(slave, &before), 0);
  ASSERT_TRUE(before.c_lflag & ECHO);  // a fresh pty echoes: not raw
  {
    LineSimProcess sim({"--a", name});
    EXPECT_EQ(sim.pathA(), name);
    const int b = openPeer(sim.pathB());
    const std::string input = allByteValues(4);
    // All byte values come through unchanged only if the terminal is raw; with its first settings
    // it would echo input and treat control characters specially.
    EXPECT_TRUE(sameBytes(pushThrough(master, input, b, input.size()), input));
    EXPECT_TRUE(sameBytes(pushThrough(b, input, master, input.size()), input));
    // The process has to end before the settings are read again, as they are checked for being put
    // back. The test's own slave descriptor keeps the terminal open meanwhile.
    sim.stop();
    close(b);
  }
  termios after{};
  ASSERT_EQ(tcgetattr(slave, &after), 0);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);

  // The far end of the given terminal goes away: the relay ends by itself.
  LineSimProcess sim({"--a", name});
  close(master);
  EXPECT_EQ(sim.waitExit(std::chrono::seconds(10)), 0);
  close(slave);
}

TEST(LineSim, CommandLine) {
  struct Case {
    std::vector<std::string> args;
    int status;
  };
  // Asking for help succeeds with 0; an unknown option, a rate above 1, a baud that is no number
  // and a stray argument each give 2.
  const Case cases[] = {
      {{"--help"}, 0},         {{"--bogus"}, 2}, {{"--drop", "1.5"}, 2},
      {{"--baud", "fast"}, 2}, {{"extra"}, 2},
  };
  const int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
  for (const Case& c : cases) {
    // ZL_TOOLS_DIR is a string literal, joined to the tool's name at compile time.
    std::vector<std::string> argv{ZL_TOOLS_DIR "/zl-linesim"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    ChildProcess tool(argv, {.stdoutFd = quiet, .stderrFile = "/dev/null"});
    EXPECT_EQ(tool.waitExit(std::chrono::seconds(10)), c.status) << c.args[0];
  }
  close(quiet);
}

}  // namespace
}  // namespace zl::test
