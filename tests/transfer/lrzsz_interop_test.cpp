// lrzsz against the program: sx sends to the program's XMODEM receive and
// the program's XMODEM send goes to rx, over a pseudo-terminal and through
// the line simulator with a noisy line.

#include <gtest/gtest.h>

#include <random>

#include "support/lrzsz_peer.h"
#include "support/rig.h"
#include "support/temp_dir.h"

namespace zl::test {
namespace {

constexpr auto kCap = std::chrono::seconds(180);

std::string randomBytes(std::size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(gen() & 0xFF);
  return s;
}

// The file as whole blocks, the last one filled up with `fill`.
std::string padded(const std::string& data, char fill) {
  std::size_t blocks = (data.size() + 127) / 128;
  std::string out = data;
  out.resize(blocks * 128, fill);
  return out;
}

// PgDn or PgUp with an XMODEM specification, run up to the start wait.
void startXmodem(Rig& rig, std::uint8_t key, std::string_view spec) {
  rig.press(key);
  rig.type(spec);
  rig.type("\r");
  rig.run();
}

bool shows(const Rig& rig, std::string_view text) {
  return rig.findRow(text) != 0;
}

// Every whole block of `got` is the block of `want` at its place.
bool blocksArePrefixOf(const std::string& got, const std::string& want) {
  return got.size() % 128 == 0 && got.size() <= want.size() &&
         want.compare(0, got.size(), got) == 0;
}

struct Size {
  std::size_t bytes;
};
void PrintTo(const Size& s, std::ostream* os) {
  *os << s.bytes << " bytes";
}
const Size kSizes[] = {{0}, {1}, {127}, {128}, {129}, {(1u << 20) + 1000}};

class FromSx : public ::testing::TestWithParam<Size> {};

TEST_P(FromSx, ArrivesWholeInBlocks) {
  const std::string data = randomBytes(GetParam().bytes, 7);
  TempDir peerDir;
  peerDir.write("in.bin", data);
  Rig rig;
  rig.start();
  LrzszPeer sx(rig, {"sx", "-b", "in.bin"}, peerDir.path());
  startXmodem(rig, scan::kPgDn, "RX.BIN=X");
  ASSERT_TRUE(sx.run([&] { return !rig.session.state.captureActive; }, kCap))
      << rig.screenText() << peerDir.read("lrzsz.log");
  EXPECT_EQ(sx.exitStatus(), 0) << peerDir.read("lrzsz.log");
  EXPECT_TRUE(shows(rig, "***End of File - verified")) << rig.screenText();
  // sx fills the last block with Ctrl-Z, and the file keeps them.
  EXPECT_TRUE(rig.readFile("RX.BIN") == padded(data, '\x1a'));
}

class ToRx : public ::testing::TestWithParam<Size> {};

TEST_P(ToRx, ArrivesWholeInBlocks) {
  const std::string data = randomBytes(GetParam().bytes, 11);
  TempDir peerDir;
  Rig rig;
  rig.writeFile("TX.BIN", data);
  rig.start();
  startXmodem(rig, scan::kPgUp, "TX.BIN=X");
  // rx takes a bare name in its own directory.
  LrzszPeer rx(rig, {"rx", "-b", "-t", "10", "out.bin"}, peerDir.path());
  ASSERT_TRUE(rx.run([&] { return !rig.session.state.transmitActive; }, kCap))
      << rig.screenText() << peerDir.read("lrzsz.log");
  EXPECT_EQ(rx.exitStatus(), 0) << peerDir.read("lrzsz.log");
  // The program fills the last block with NULs; an empty file is one block.
  EXPECT_TRUE(peerDir.read("out.bin") == padded(data.empty() ? std::string(1, '\0') : data, '\0'));
  // rx may flush its last ACK away as it exits: the sender then gives up.
  EXPECT_TRUE(shows(rig, "═══ End Of File TX.BIN ═══") ||
              shows(rig, "═══ Cancelled by Transmitter"))
      << rig.screenText();
}

std::string sizeName(const ::testing::TestParamInfo<Size>& info) {
  return std::to_string(info.param.bytes) + "Bytes";
}

INSTANTIATE_TEST_SUITE_P(Lrzsz, FromSx, ::testing::ValuesIn(kSizes), sizeName);
INSTANTIATE_TEST_SUITE_P(Lrzsz, ToRx, ::testing::ValuesIn(kSizes), sizeName);

// A noisy line: the transfer either completes with an identical file or
// ends with the cancel messages, and no block is ever kept wrong.
// On a line this noisy every transfer gets through in the end; on the
// heaviest it may be cancelled instead.
struct Noise {
  const char* corrupt;
  const char* drop;
  const char* dup;
  const char* seed;
  bool mayCancel;
};
void PrintTo(const Noise& n, std::ostream* os) {
  *os << "corrupt " << n.corrupt << " drop " << n.drop << " dup " << n.dup;
}
const Noise kNoises[] = {{"0.001", "0.0003", "0.0003", "1", false},
                         {"0.001", "0", "0", "2", false},
                         {"0.05", "0.001", "0.001", "3", true}};
constexpr std::size_t kNoisySize = 8000;

std::vector<std::string> lineSim(const Noise& n) {
  return {"--baud", "115200", "--corrupt", n.corrupt, "--drop",
          n.drop,   "--dup",  n.dup,       "--seed",  n.seed};
}

class NoisyFromSx : public ::testing::TestWithParam<Noise> {};

TEST_P(NoisyFromSx, CompletesOrCancels) {
  const std::string data = randomBytes(kNoisySize, 3);
  TempDir peerDir;
  peerDir.write("in.bin", data);
  Rig rig;
  rig.start();
  LrzszPeer sx(rig, {"sx", "-b", "in.bin"}, peerDir.path(), lineSim(GetParam()));
  startXmodem(rig, scan::kPgDn, "RX.BIN=X");
  ASSERT_TRUE(sx.run([&] { return !rig.session.state.captureActive; }, kCap, false))
      << rig.screenText();
  const std::string got = rig.readFile("RX.BIN");
  EXPECT_TRUE(blocksArePrefixOf(got, padded(data, '\x1a')));
  EXPECT_TRUE(shows(rig, "═══ Receipt Of File RX.BIN Terminated ═══"));
  if (shows(rig, "***End of File - verified")) {
    EXPECT_TRUE(got == padded(data, '\x1a'));
  } else {
    EXPECT_TRUE(GetParam().mayCancel) << rig.screenText();
    EXPECT_TRUE(shows(rig, "***Cancelled by Receiver") || shows(rig, "***Cancelled by Transmitter"))
        << rig.screenText();
  }
}

class NoisyToRx : public ::testing::TestWithParam<Noise> {};

TEST_P(NoisyToRx, CompletesOrCancels) {
  const std::string data = randomBytes(kNoisySize, 5);
  TempDir peerDir;
  Rig rig;
  rig.writeFile("TX.BIN", data);
  rig.start();
  startXmodem(rig, scan::kPgUp, "TX.BIN=X");
  // rx answers a bad frame only when its wait runs out: 1 s instead of 10.
  LrzszPeer rx(rig, {"rx", "-b", "-t", "10", "out.bin"}, peerDir.path(), lineSim(GetParam()));
  ASSERT_TRUE(rx.run([&] { return !rig.session.state.transmitActive; }, kCap, false))
      << rig.screenText();
  bool sent = shows(rig, "═══ End Of File TX.BIN ═══");
  if (!sent) {
    EXPECT_TRUE(shows(rig, "═══ Cancelled by Transmitter") ||
                shows(rig, "═══ Cancelled by Receiver"))
        << rig.screenText();
  }
  // rx ends by itself once it has the end of file; after a cancel it may
  // wait on, and it is stopped.
  rx.run([] { return true; }, std::chrono::seconds(3));
  rx.stop();
  const std::string got = peerDir.read("out.bin");
  EXPECT_TRUE(blocksArePrefixOf(got, padded(data, '\0')));
  // rx may have flushed its last ACK away as it ended: the sender then gave
  // up, although the file arrived.
  bool arrived = rx.exitStatus() == 0 && got == padded(data, '\0');
  if (sent || !GetParam().mayCancel) {
    EXPECT_TRUE(arrived) << rig.screenText();
  }
}

std::string noiseName(const ::testing::TestParamInfo<Noise>& info) {
  return std::string("seed") + info.param.seed;
}

INSTANTIATE_TEST_SUITE_P(LineSim, NoisyFromSx, ::testing::ValuesIn(kNoises), noiseName);
INSTANTIATE_TEST_SUITE_P(LineSim, NoisyToRx, ::testing::ValuesIn(kNoises), noiseName);

}  // namespace
}  // namespace zl::test
