// The real binary against a hostile far end on its line (a pseudo-terminal
// the test plays): each attack ends in a clean state within its bound (a
// finished transfer or its cancel message), the program still answers, and
// Alt-X leaves with the terminal restored.

#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <random>

#include "session/core/settings_file.h"
#include "support/e2e_terminal.h"
#include "support/pty_pair.h"
#include "support/temp_dir.h"
#include "transfer/xmodem_frame.h"

namespace zl::test {
namespace {

using namespace std::chrono_literals;

constexpr const char* kPgDn = "\x1b[6~";
constexpr const char* kCtrlLeft = "\x1b[1;5D";  // text screen reset

class HostileFarEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    SessionSettings settings;
    settings.value(kCommPort) = line.slavePath();
    dir.write("ra-comm.def", formatSettingsFile(settings));
    terminal = std::make_unique<E2eTerminal>(E2eTerminal::Options{dir.path()});
    ASSERT_TRUE(terminal->waitForText("═══ Proceed ...")) << terminal->screenText();
    ASSERT_EQ(line.read(1), "\r");  // the empty modem init
  }
  void TearDown() override {
    if (!terminal) return;
    terminal->send("\x1bx");
    ASSERT_TRUE(terminal->waitForText("Do you want to do this (y/n)?")) << terminal->screenText();
    terminal->send("y");
    EXPECT_EQ(terminal->waitExit(), 0);
    EXPECT_FALSE(terminal->altScreen());
    EXPECT_TRUE(terminal->ptySettings().c_lflag & ECHO);
  }

  bool shows(std::string_view text) const { return terminal->findRow(text) != 0; }
  // What the line takes of `bytes` now; the rest is not sent.
  std::size_t pour(std::string_view bytes) {
    ssize_t n = ::write(line.master(), bytes.data(), bytes.size());
    return n > 0 ? static_cast<std::size_t>(n) : 0;
  }
  // What the program sent, without waiting for more.
  std::string answers() {
    std::string got;
    char buf[4096];
    for (ssize_t n; (n = ::read(line.master(), buf, sizeof buf)) > 0;)
      got.append(buf, static_cast<std::size_t>(n));
    return got;
  }
  // Sends `bytes` as fast as the line takes them while the program's screen
  // is read: once, or (`again`) over and over until `done` holds. Each time
  // the line has taken nothing for a second, Esc is typed (it stops a remote
  // sound and ends a request for a typed line). False when the bytes or
  // `done` did not come within `cap`.
  bool floodUntil(std::string_view bytes, bool again, const std::function<bool()>& done,
                  std::chrono::seconds cap = 60s) {
    using Clock = std::chrono::steady_clock;
    auto end = Clock::now() + cap;
    auto lastMoved = Clock::now();
    std::string_view rest = bytes;
    while (Clock::now() < end) {
      if (rest.empty()) {
        if (!again) return done();
        rest = bytes;
      }
      if (std::size_t n = pour(rest)) {
        rest.remove_prefix(n);
        lastMoved = Clock::now();
      } else if (Clock::now() - lastMoved > 1s) {
        terminal->send("\x1b");
        lastMoved = Clock::now();
      }
      answers();
      terminal->waitFor([] { return false; }, 20ms);  // reads what the screen shows
      if (again && done()) return true;
    }
    return false;
  }
  // PgDn and an XMODEM receive; the receiver's first NAK.
  void receive(const std::string& spec) {
    terminal->send(kPgDn);
    ASSERT_TRUE(terminal->waitForText("specification:")) << terminal->screenText();
    terminal->send(spec + "\r");
    ASSERT_TRUE(terminal->waitForText("***Holding for Start...")) << terminal->screenText();
    ASSERT_EQ(line.read(1), std::string(1, kNak));
  }
  // A good block, then the first 60 bytes of the next, then nothing: the
  // short block is refused, and the receiver goes back to its start wait.
  void stopInTheMiddleOfABlock() {
    receive("RX.BIN=X2");  // a wait limit of 2 seconds
    line.write(buildXmodemFrame(1, std::string(128, 'p')));
    ASSERT_EQ(line.read(1), std::string(1, kAck));
    line.write(buildXmodemFrame(2, std::string(128, 'q')).substr(0, 60));
    EXPECT_TRUE(terminal->waitForText("**Short Block in # 2", 10s)) << terminal->screenText();
    EXPECT_EQ(line.read(1), std::string(1, kNak));
    EXPECT_TRUE(terminal->waitForText("***Timeout", 10s)) << terminal->screenText();
    EXPECT_EQ(line.read(1), std::string(1, kNak));
  }
  bool ended() { return terminal->waitForText("═══ Receipt Of File RX.BIN Terminated ═══", 30s); }

  TempDir dir;
  PtyPair line;
  std::unique_ptr<E2eTerminal> terminal;
};

// The far end answers each NAK or ACK of the receiver with `frame` again,
// up to 10,000 times; the receiver gives up long before.
void sendAgainAndAgain(PtyPair& line, const std::string& frame) {
  int sent = 0;
  for (std::string answer; sent < 10000 && answer.find(kCan) == std::string::npos; ++sent) {
    line.write(frame);
    answer = line.read(1);
    ASSERT_FALSE(answer.empty()) << "no answer after " << sent << " frames";
  }
  EXPECT_LT(sent, 10000);
}

// CAN where the frames belong, a frame's length at a time.
TEST_F(HostileFarEnd, EndlessCanDuringAnXmodemReceive) {
  receive("RX.BIN=X");
  sendAgainAndAgain(line, std::string(kXmodemFrameSize, kCan));
  EXPECT_TRUE(terminal->waitForText("***Cancelled by Receiver")) << terminal->screenText();
  EXPECT_TRUE(ended()) << terminal->screenText();
  EXPECT_EQ(dir.read("RX.BIN"), "");
}

// A block, then the same block again each time it is answered.
TEST_F(HostileFarEnd, TenThousandDuplicateBlocks) {
  receive("RX.BIN=X");
  const std::string block = buildXmodemFrame(1, std::string(128, 'd'));
  line.write(block);
  ASSERT_EQ(line.read(1), std::string(1, kAck));
  sendAgainAndAgain(line, block);
  EXPECT_TRUE(ended()) << terminal->screenText();
  EXPECT_EQ(dir.read("RX.BIN"), std::string(128, 'd'));
}

// The sender falls silent in the middle of its second block: the short
// block is refused once the wait limit (2 seconds here) has passed, the
// receiver goes back to its start wait, and the sender that gives up is
// heard.
TEST_F(HostileFarEnd, APeerThatStopsInTheMiddleOfABlock) {
  stopInTheMiddleOfABlock();
  line.write(std::string(1, kCan));
  EXPECT_TRUE(terminal->waitForText("***Cancelled by Transmitter")) << terminal->screenText();
  EXPECT_TRUE(ended()) << terminal->screenText();
  EXPECT_EQ(dir.read("RX.BIN"), std::string(128, 'p'));
}

// The same sender that never comes back: the receiver gives it up after
// the 20 cycles of its start wait, about 200 seconds (bench/hostile_far_end_soak.sh).
TEST_F(HostileFarEnd, DISABLED_APeerThatStopsInTheMiddleOfABlockIsGivenUp) {
  stopInTheMiddleOfABlock();
  EXPECT_TRUE(terminal->waitForText("***Cancelled by Receiver", 240s)) << terminal->screenText();
  EXPECT_TRUE(ended()) << terminal->screenText();
  EXPECT_EQ(dir.read("RX.BIN"), std::string(128, 'p'));
}

// Whatever the bytes started (a sequence, a remote command, a screen mode,
// a tone, a request for a typed line), the program reads on, and after a
// text screen reset shows what comes next.
TEST_F(HostileFarEnd, AMegabyteOfRandomBytesWithGraphicsOn) {
  std::mt19937 random(19);
  std::string noise(1 << 20, '\0');
  for (char& c : noise) c = static_cast<char>(random() & 0xFF);
  EXPECT_TRUE(floodUntil(noise, false, [] { return true; })) << "the line stopped taking bytes";
  terminal->send(kCtrlLeft);
  EXPECT_TRUE(floodUntil("\r\nstill here\r\n", true, [&] { return shows("still here"); }))
      << terminal->screenText();
}

// A remote tone of 65535 ticks, about an hour: keys are served while it
// sounds, and Esc stops it.
TEST_F(HostileFarEnd, ARemoteToneOfAnHour) {
  line.write("\x85\r440\r65535\r\x9f\rafter the tone\r\n");
  terminal->send("x");
  EXPECT_EQ(line.read(1), "x");
  EXPECT_FALSE(shows("after the tone"));
  terminal->send("\x1b");
  EXPECT_TRUE(terminal->waitForText("after the tone")) << terminal->screenText();
}

TEST_F(HostileFarEnd, DrawingCommandsWithHugeAndNegativeCoordinates) {
  auto command = [](int code, std::initializer_list<const char*> args) {
    std::string c(1, static_cast<char>(code));
    c += '\r';
    for (const char* a : args) c += std::string(a) + '\r';
    return c + "\x9f\r";
  };
  std::string drawing = "\x1b[1]";  // 320 x 200 graphics
  drawing += command(136, {"2147483647", "-2147483648"});
  drawing += command(137, {"-99999", "99999", "3"});
  drawing += command(140, {"-1e9", "-1e9", "-", "1e9", "1e9", "3"});
  drawing += command(140, {"-32768", "-32768", "-", "32767", "32767", "2", "BF"});
  drawing += command(140, {"-", "-40000", "90000", "1"});
  drawing += command(141, {"160", "100", "1e9", "1"});
  drawing += command(141, {"-32768", "32767", "32767", "2", "-6.28", "6.28", "1e-9"});
  drawing += command(138, {"-5", "-5", "3", "1"});
  drawing += command(138, {"1e9", "5", "3", "3"});
  drawing += command(139, {"BM-99999999,99999999S255C3R99999999D99999999A3TA-360NU1e12"});
  drawing += "\x1b[0]done drawing\r\n";
  line.write(drawing);
  EXPECT_TRUE(terminal->waitForText("done drawing", 20s)) << terminal->screenText();
}

}  // namespace
}  // namespace zl::test
