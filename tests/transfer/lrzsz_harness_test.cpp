// lrzsz to lrzsz through the line simulator: proves the harness and the
// simulator before either faces the program's own XMODEM.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "support/linesim_process.h"
#include "support/lrzsz.h"
#include "support/same_bytes.h"
#include "support/temp_dir.h"

namespace zl::test {
namespace {

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class LrzszThroughLineSim : public ::testing::TestWithParam<std::size_t> {};

TEST_P(LrzszThroughLineSim, SxToRxArrivesPaddedWithCtrlZ) {
  const std::size_t size = GetParam();
  TempDir from;
  TempDir to;
  std::string data(size, '\0');
  std::mt19937 gen(static_cast<unsigned>(size));
  for (char& c : data) c = static_cast<char>(gen());
  std::ofstream(from.at("data.bin"), std::ios::binary) << data;

  LineSimProcess sim;
  LrzszRun sender = LrzszRun::send(sim.pathA(), from.at("data.bin"));
  LrzszRun receiver = LrzszRun::receive(sim.pathB(), to.path(), "data.bin");
  const LrzszOutcome received = receiver.finish(std::chrono::minutes(2));
  // sx may still wait for the ACK of its EOT, which rx can drop on exit.
  const LrzszOutcome sent = sender.stop();
  ASSERT_TRUE(received.succeeded()) << received.log << "\nsx: " << sent.log << "\n" << sim.stop();

  const std::string got = readFile(to.at("data.bin"));
  const std::size_t padded = (size + 127) / 128 * 128;
  ASSERT_EQ(got.size(), padded);
  EXPECT_TRUE(sameBytes(got.substr(0, size), data));
  EXPECT_EQ(got.substr(size), std::string(padded - size, '\x1A'));
}

INSTANTIATE_TEST_SUITE_P(Sizes, LrzszThroughLineSim,
                         ::testing::Values(0, 1, 127, 128, 129, std::size_t{1} << 20),
                         [](const auto& info) { return "Bytes" + std::to_string(info.param); });

}  // namespace
}  // namespace zl::test
