/*
 * Checks the simulated line one direction at a time, without real waiting: each test hands bytes
 * to send with a virtual time and collects them with takeDue at a later one. The first tests fix
 * when bytes arrive and in what order, with and without a rate limit. The others compare the
 * delivered bytes with the input and with the model's own fault counts, first statistically and
 * then byte by byte. The last shows that faults depend on the seed, the stream and the bytes, not
 * on timing, so a failing run can be repeated exactly.
 */
#include "transfer/line_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace zl {
namespace {

using std::chrono::milliseconds;

std::string allByteValues() {
  std::string s;
  // The counter is an int because a char could not reach 256 and the loop would not end.
  for (int c = 0; c < 256; ++c) s += static_cast<char>(c);
  return s;
}

// n pseudo-random bytes (a fixed pattern, not the model's generator).
std::string sampleBytes(std::size_t n) {
  std::string s;
  std::uint32_t x = 12345;
  for (std::size_t i = 0; i < n; ++i) {
    // Unsigned arithmetic wraps at 32 bits by definition, so the pattern is the same on every run.
    x = x * 1103515245u + 12345u;
    // Takes bits 23 to 30, since the low bits of such a generator repeat after short periods.
    s += static_cast<char>(x >> 23);
  }
  return s;
}

TEST(LineModel, PassesEveryByteUnchangedWithoutFaults) {
  // An empty configuration means no rate limit, no latency and no faults, so everything is due at
  // the moment it is sent.
  LineDirection line({}, 1, 0);
  line.send(allByteValues(), Duration{});
  EXPECT_EQ(line.takeDue(Duration{}), allByteValues());
  EXPECT_EQ(line.pending(), 0u);
  EXPECT_FALSE(line.nextDue());
}

TEST(LineModel, RateAndLatencyOnVirtualTime) {
  // 1000 baud: 10 ms a byte; 5 ms of latency.
  LineDirection line({.baud = 1000, .latency = milliseconds(5)}, 1, 0);
  // The bytes leave the wire at 10, 20 and 30 ms and arrive 5 ms later, at 15, 25 and 35.
  line.send("abc", Duration{});
  EXPECT_EQ(line.nextDue(), milliseconds(15));
  EXPECT_EQ(line.takeDue(milliseconds(14)), "");
  // The time is inclusive: "b" is due at exactly 25 ms and is taken.
  EXPECT_EQ(line.takeDue(milliseconds(25)), "ab");
  // A byte sent while the wire is still busy waits its turn behind "c".
  line.send("d", milliseconds(26));
  // "c" holds the wire until 30 ms, so "d" leaves it at 40 and arrives at 45, not at 41 as it
  // would on an idle wire.
  EXPECT_EQ(line.nextDue(), milliseconds(35));
  EXPECT_EQ(line.takeDue(milliseconds(44)), "c");
  EXPECT_EQ(line.takeDue(milliseconds(45)), "d");
  // After an idle wire the next byte starts when it is sent.
  line.send("e", milliseconds(100));
  EXPECT_EQ(line.nextDue(), milliseconds(115));
}

TEST(LineModel, LatencyWithoutRateLimitDelaysButKeepsOrder) {
  LineDirection line({.latency = milliseconds(5)}, 1, 0);
  line.send("first", milliseconds(0));
  // Without a rate the bytes of one send arrive together, here at 3 + 5 = 8 ms.
  line.send("second", milliseconds(3));
  EXPECT_EQ(line.takeDue(milliseconds(4)), "");
  EXPECT_EQ(line.takeDue(milliseconds(5)), "first");
  EXPECT_EQ(line.takeDue(milliseconds(7)), "");
  EXPECT_EQ(line.takeDue(milliseconds(8)), "second");
}

TEST(LineModel, FaultRatesOverALargeSample) {
  constexpr std::size_t kBytes = 400'000;
  const std::string input = sampleBytes(kBytes);
  struct Case {
    const char* name;
    FaultRates rates;
  };
  for (const Case& c : {Case{"drop", {.drop = 0.01}}, Case{"duplicate", {.duplicate = 0.002}},
                        Case{"corrupt", {.corrupt = 0.05}},
                        Case{"all", {.drop = 0.001, .duplicate = 0.003, .corrupt = 0.002}}}) {
    LineDirection line({.faults = c.rates}, 42, 0);
    line.send(input, Duration{});
    const std::string out = line.takeDue(Duration{});
    const FaultCounts& n = line.counts();
    // Each count within five standard deviations of its expectation.
    const auto near = [&](std::uint64_t count, double p) {
      // For a drop rate of 0.01 the expectation is 4000 and the root about 63, so counts within
      // about 317 of it pass. The added 1 keeps the band from being empty at a rate of 0, where at
      // most one fault is let through.
      return std::abs(static_cast<double>(count) - kBytes * p) <= 5 * std::sqrt(kBytes * p) + 1;
    };
    EXPECT_TRUE(near(n.dropped, c.rates.drop)) << c.name << " dropped " << n.dropped;
    EXPECT_TRUE(near(n.duplicated, c.rates.duplicate)) << c.name << " dup " << n.duplicated;
    EXPECT_TRUE(near(n.corrupted, c.rates.corrupt)) << c.name << " corrupt " << n.corrupted;
    // A drop takes away exactly one byte and a duplicate adds exactly one, while corruption leaves
    // the length alone.
    EXPECT_EQ(out.size(), kBytes - n.dropped + n.duplicated) << c.name;
  }
}

TEST(LineModel, CorruptionChangesOnlyTheBytesItCounts) {
  const std::string input = sampleBytes(100'000);
  LineDirection line({.faults = {.corrupt = 0.01}}, 7, 0);
  line.send(input, Duration{});
  const std::string out = line.takeDue(Duration{});
  ASSERT_EQ(out.size(), input.size());
  std::uint64_t differing = 0;
  // With no drops or duplicates both strings line up index by index. Equality with the count also
  // demands that a corrupted byte really differs from its original.
  for (std::size_t i = 0; i < input.size(); ++i) differing += out[i] != input[i];
  EXPECT_EQ(differing, line.counts().corrupted);
}

TEST(LineModel, DuplicatesFollowTheirOriginalInOrder) {
  const std::string input = sampleBytes(100'000);
  LineDirection line({.latency = milliseconds(1), .faults = {.duplicate = 0.05}}, 7, 0);
  line.send(input, Duration{});
  const std::string out = line.takeDue(milliseconds(1));
  // Removing one byte of each adjacent pair that the model doubled gives the
  // input back: walk both, taking a repeat only where the input does not.
  std::size_t i = 0;
  std::uint64_t extra = 0;
  for (std::size_t o = 0; o < out.size(); ++o) {
    // Repeats in the input itself do no harm: for input "aab" and output "aaab" the first two a's
    // match, the third does not match "b" but equals its predecessor and counts as extra, and "b"
    // then matches.
    if (i < input.size() && out[o] == input[i]) {
      ++i;
    } else {
      // The first byte has no predecessor to be compared with, so it must match the input.
      ASSERT_GT(o, 0u);
      ASSERT_EQ(out[o], out[o - 1]) << o;
      ++extra;
    }
  }
  EXPECT_EQ(i, input.size());
  EXPECT_EQ(extra, line.counts().duplicated);
}

TEST(LineModel, SameSeedAndInputGiveSameFaultsHoweverTimed) {
  const std::string input = sampleBytes(50'000);
  const LineDirectionConfig config{.baud = 9600,
                                   .latency = milliseconds(3),
                                   .faults = {.drop = 0.01, .duplicate = 0.01, .corrupt = 0.01}};
  const auto run = [&](std::uint64_t seed, unsigned stream, std::size_t chunk) {
    LineDirection line(config, seed, stream);
    std::string out;
    Duration now{};
    for (std::size_t at = 0; at < input.size(); at += chunk) {
      line.send(std::string_view(input).substr(at, chunk), now);
      now += milliseconds(2);
      out += line.takeDue(now);
    }
    // 50,000 bytes at 9600 baud need about 52 s, so an hour later nothing is still on its way.
    return out + line.takeDue(now + std::chrono::hours(1));
  };
  // The reference sends everything at once; the runs below split it into 50 and into 50,000 sends
  // at different times.
  const std::string reference = run(42, 0, input.size());
  EXPECT_EQ(run(42, 0, 1000), reference);
  EXPECT_EQ(run(42, 0, 1), reference);
  EXPECT_NE(run(43, 0, 1000), reference);
  EXPECT_NE(run(42, 1, 1000), reference);
}

}  // namespace
}  // namespace zl
