// The XMODEM sender against a scripted receiver.

#include <gtest/gtest.h>

#include <deque>

#include "support/rig.h"
#include "transfer/xmodem_frame.h"

namespace zl::test {
namespace {

const std::string kNakS(1, kNak), kAckS(1, kAck), kCanS(1, kCan), kEotS(1, kEot);
constexpr const char* kSilence = "";

std::string pattern(std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += static_cast<char>('a' + i % 23);
  return s;
}

class XmodemSend : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.start();
    rig.wire.takeSent();
    // The receiver answers each frame and EOT with the next scripted reply
    // (nothing for kSilence), and with ACK once the script is used up.
    rig.wire.onWrite = [this](const std::string& bytes) {
      if (bytes.size() == kXmodemFrameSize && bytes[0] == kSoh) {
        frames.push_back(bytes);
        sent += std::to_string(static_cast<unsigned char>(bytes[1])) + " ";
      } else if (bytes == kEotS) {
        ++eots;
        sent += "E ";
      } else {
        return;
      }
      std::string reply = silentAfterScript ? kSilence : kAckS;
      if (!replies.empty()) {
        reply = replies.front();
        replies.pop_front();
      }
      rig.wire.receive(reply);
    };
  }
  // PgUp for `size` bytes; the sender then holds for the start.
  void begin(std::size_t size) {
    contents = pattern(size);
    rig.writeFile("TX.BIN", contents);
    rig.press(scan::kPgUp);
    rig.type("TX.BIN=X\r");
    rig.run();
  }
  // The receiver's NAK that starts the transfer.
  void start() {
    rig.receive(kNakS);
    rig.run();
  }
  bool shows(std::string_view text) const { return rig.findRow(text) != 0; }
  bool ended(std::string_view how) const { return !rig.session.state.transmitActive && shows(how); }
  std::string dataOf(std::size_t i) const { return frames.at(i).substr(3, 128); }

  Rig rig;
  std::string contents;
  std::vector<std::string> frames;
  int eots = 0;
  std::string sent;  // block numbers and E for each EOT, in the order sent
  std::deque<std::string> replies;
  bool silentAfterScript = false;
};

TEST_F(XmodemSend, SendsTheFileInFramesAndEndsWithEot) {
  begin(300);
  EXPECT_TRUE(shows("═══ Holding for Start ═══"));
  EXPECT_EQ(rig.rowRaw(25).substr(71, 3), " 3 ");  // the number of blocks
  EXPECT_TRUE(frames.empty());
  start();
  ASSERT_EQ(frames.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i)
    EXPECT_EQ(frames[i], buildXmodemFrame(static_cast<int>(i + 1), contents.substr(i * 128, 128)));
  EXPECT_EQ(dataOf(2), contents.substr(256) + std::string(84, '\0'));
  EXPECT_EQ(eots, 1);
  EXPECT_TRUE(shows("Sending Block # 1 - verified"));
  EXPECT_TRUE(shows("Sending Block # 3 - verified"));
  EXPECT_TRUE(shows("═══ Sending End Marker - verified"));
  EXPECT_TRUE(ended("═══ End Of File TX.BIN ═══")) << rig.screenText();
  EXPECT_EQ(rig.session.transmitChannel, nullptr);
}

TEST_F(XmodemSend, FrameCountsAndNumbers) {
  struct Case {
    std::size_t size;
    std::size_t frames;
  } cases[] = {{0, 1}, {1, 1}, {128, 1}, {129, 2}, {256, 2}, {33000, 258}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    frames.clear();
    rig.session.con.clearScreen();
    begin(c.size);
    start();
    ASSERT_EQ(frames.size(), c.frames);
    std::string sent;
    for (std::size_t i = 0; i < frames.size(); ++i) {
      EXPECT_EQ(static_cast<unsigned char>(frames[i][1]), (i + 1) & 0xFF);
      EXPECT_EQ(static_cast<unsigned char>(frames[i][2]), ((i + 1) & 0xFF) ^ 0xFF);
      sent += dataOf(i);
    }
    // The last block is filled up with NUL bytes.
    EXPECT_EQ(sent, contents + std::string(c.frames * 128 - c.size, '\0'));
    EXPECT_TRUE(ended("═══ End Of File TX.BIN ═══"));
  }
}

TEST_F(XmodemSend, NakRepeatsTheLastBlockAndTheEndMarker) {
  begin(200);
  replies = {kAckS, kNakS, kAckS, kNakS, kAckS};
  start();
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[2], frames[1]);
  EXPECT_TRUE(shows("**NAK Rcvd: Resndg Blk..- verified"));
  EXPECT_EQ(eots, 2);
  EXPECT_TRUE(ended("═══ End Of File TX.BIN ═══"));
}

TEST_F(XmodemSend, SilenceAfterANakSendsTheBlockAgain) {
  begin(100);
  replies = {kSilence};
  start();
  ASSERT_EQ(frames.size(), 1u);
  // The start NAK is still the last answer read when the cycle is over.
  rig.runFor(10.5);
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[1], frames[0]);
  EXPECT_TRUE(ended("═══ End Of File TX.BIN ═══"));
}

TEST_F(XmodemSend, SilenceAfterAnAckOnlyWaits) {
  begin(200);
  replies = {kAckS, kSilence};
  start();
  rig.runFor(10.5);
  EXPECT_TRUE(shows("═══ Waiting ..."));
  EXPECT_EQ(frames.size(), 2u);
  rig.receive(kAckS);
  rig.run();
  EXPECT_TRUE(ended("═══ End Of File TX.BIN ═══"));
  EXPECT_EQ(frames.size(), 2u);
}

TEST_F(XmodemSend, TextBeforeTheNakIsIgnored) {
  begin(10);
  rig.receive("Welcome!\r\n");
  rig.run();
  EXPECT_TRUE(frames.empty());
  start();
  EXPECT_EQ(frames.size(), 1u);
  EXPECT_TRUE(ended("═══ End Of File TX.BIN ═══"));
}

TEST_F(XmodemSend, CanFromTheReceiverEndsTheSend) {
  begin(300);
  replies = {kAckS, kCanS};
  start();
  EXPECT_EQ(frames.size(), 2u);
  EXPECT_TRUE(shows("═══ Cancelled by Receiver"));
  EXPECT_TRUE(ended("═══ Transmission Of File TX.BIN Terminated ═══"));
  // Nothing goes back after the receiver's CAN.
  EXPECT_TRUE(rig.wire.sent.ends_with(frames[1]));
}

TEST_F(XmodemSend, TwelveNaksInARowCancel) {
  begin(100);
  replies.assign(12, kNakS);
  start();
  EXPECT_EQ(frames.size(), 12u);
  EXPECT_TRUE(shows("═══ Cancelled by Transmitter"));
  EXPECT_TRUE(ended("═══ Transmission Of File TX.BIN Terminated ═══"));
  EXPECT_EQ(rig.wire.sent.back(), kCan);
}

TEST_F(XmodemSend, NoStartWithinTwentyCyclesCancels) {
  begin(100);
  rig.runFor(195);
  EXPECT_TRUE(rig.session.state.transmitActive);
  rig.runFor(10);
  EXPECT_TRUE(frames.empty());
  EXPECT_TRUE(shows("═══ Cancelled by Transmitter"));
  EXPECT_TRUE(ended("═══ Transmission Of File TX.BIN Terminated ═══"));
  EXPECT_EQ(rig.wire.takeSent(), kCanS);  // nothing else went out while it held
}

TEST_F(XmodemSend, ReceiverGoneAfterTheEndMarkerIsGivenUpAfterTwentyCycles) {
  begin(100);
  replies = {kAckS};
  silentAfterScript = true;
  start();
  EXPECT_EQ(eots, 1);
  rig.runFor(195);
  EXPECT_EQ(eots, 20);
  EXPECT_TRUE(rig.session.state.transmitActive);
  rig.runFor(10);
  EXPECT_TRUE(shows("═══ Cancelled by Transmitter"));
  EXPECT_TRUE(ended("═══ Transmission Of File TX.BIN Terminated ═══"));
}

// A far end that never stops sending other bytes (10 of them every 10 ms),
// before the start or instead of an answer, is given up like a silent one,
// after the twenty cycles of the wait.
TEST_F(XmodemSend, AFarEndThatNeverStopsTalkingIsGivenUp) {
  for (int ackedBlocks : {0, 1}) {
    SCOPED_TRACE(ackedBlocks);
    frames.clear();
    begin(300);
    if (ackedBlocks > 0) {
      replies = {kAckS, kSilence};
      start();
    }
    double began = rig.now();
    rig.wire.takeSent();
    rig.wire.onRead = [this] {
      if (!rig.session.state.transmitActive) return;
      if (rig.wire.incoming.empty()) rig.wire.receive("xxxxxxxxxx");
      rig.clock.advanceTo(rig.clock.monotonic() + std::chrono::milliseconds(10));
    };
    rig.receive("x");
    rig.runFor(1);
    rig.wire.onRead = nullptr;
    EXPECT_FALSE(rig.session.state.transmitActive);
    EXPECT_LT(rig.now() - began, 215);
    EXPECT_EQ(frames.size(), static_cast<std::size_t>(2 * ackedBlocks));
    EXPECT_NE(rig.wire.takeSent().find(kCan), std::string::npos);  // the transmitter's cancel
  }
}

TEST_F(XmodemSend, EscCancels) {
  begin(100);
  rig.key('\x1b');
  rig.run();
  EXPECT_TRUE(shows("═══ Cancelled by Transmitter"));
  EXPECT_TRUE(ended("═══ Transmission Of File TX.BIN Terminated ═══"));
}

TEST_F(XmodemSend, DeviceErrorWaitsForTheNakAgain) {
  begin(100);
  rig.wire.failNextRead = ErrorCode::DeviceIoError;
  rig.runFor(1);
  EXPECT_TRUE(rig.session.state.transmitActive);
  EXPECT_TRUE(frames.empty());
  start();
  EXPECT_EQ(frames.size(), 1u);
  EXPECT_TRUE(ended("═══ End Of File TX.BIN ═══"));
}

// A device error while a block or the end marker waits for its answer: the
// receiver's NAK then asks again for what it has not acknowledged.
TEST_F(XmodemSend, DeviceErrorWhileAnAnswerIsAwaitedSendsItAgain) {
  struct Case {
    std::size_t size;
    const char* sent;  // the error comes while the second waits for its answer
  } cases[] = {{300, "1 2 2 3 E "}, {100, "1 E E "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    sent.clear();
    rig.session.con.clearScreen();
    begin(c.size);
    replies = {kAckS, kSilence};
    start();
    rig.wire.failNextRead = ErrorCode::DeviceIoError;
    rig.runFor(1);
    ASSERT_TRUE(rig.session.state.transmitActive);
    start();
    EXPECT_EQ(sent, c.sent);
    EXPECT_TRUE(ended("═══ End Of File TX.BIN ═══")) << rig.screenText();
  }
}

}  // namespace
}  // namespace zl::test
