// The XMODEM receiver against scripted frames.

#include <gtest/gtest.h>

#include <algorithm>

#include "support/rig.h"
#include "transfer/xmodem_frame.h"

namespace zl::test {
namespace {

const std::string kNakS(1, kNak), kAckS(1, kAck), kCanS(1, kCan), kEotS(1, kEot);

std::string block(char fill) {
  return std::string(128, fill);
}
std::string frame(int n, char fill) {
  return buildXmodemFrame(n, block(fill));
}

class XmodemReceive : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.start();
    rig.wire.takeSent();
  }
  // PgDn and a specification; the receiver then holds for the start.
  void begin(const std::string& spec = "RX.BIN=X") {
    rig.press(scan::kPgDn);
    rig.type(spec + "\r");
    rig.run();
    ASSERT_EQ(rig.wire.takeSent(), kNakS);
  }
  // Bytes from the sender; returns what the receiver answered.
  std::string send(const std::string& bytes) {
    rig.receive(bytes);
    rig.run();
    return rig.wire.takeSent();
  }
  // A lone CAN is judged once the wait limit has passed with nothing more,
  // as a frame could still be arriving (a lone EOT sooner, see below).
  std::string sendAlone(const std::string& bytes) {
    rig.receive(bytes);
    rig.runFor(4.1);
    return rig.wire.takeSent();
  }
  // Columns of the status line (CP437).
  std::string statusAt(int col, std::size_t n) const { return rig.rowRaw(25).substr(col - 1, n); }
  bool shows(std::string_view text) const { return rig.findRow(text) != 0; }
  bool ended() const {
    return !rig.session.state.captureActive && shows("═══ Receipt Of File RX.BIN Terminated ═══");
  }

  Rig rig;
};

TEST_F(XmodemReceive, GoodBlocksThenEndOfFile) {
  rig.writeFile("RX.BIN", "old contents that are replaced");
  begin();
  EXPECT_TRUE(shows("***Holding for Start..."));
  EXPECT_EQ(send(frame(1, 'a')), kAckS);
  EXPECT_EQ(send(frame(2, '\x1a')), kAckS);
  EXPECT_EQ(sendAlone(kEotS), kAckS);
  EXPECT_TRUE(shows("***End of File - verified"));
  EXPECT_TRUE(ended()) << rig.screenText();
  // The sender's fill bytes stay: the file is whole blocks.
  EXPECT_EQ(rig.readFile("RX.BIN"), block('a') + block('\x1a'));
}

// A lone EOT ends the file once the line has been quiet for ten character
// times (at 1200 baud 83 ms), not the whole wait limit; what follows it at
// once makes it the first byte of a frame whose SOH was garbled.
TEST_F(XmodemReceive, LoneEotEndsTheFileOnceTheLineIsQuiet) {
  begin();
  send(frame(1, 'a'));
  rig.receive(kEotS);
  rig.runFor(0.08);
  EXPECT_EQ(rig.wire.takeSent(), "");
  rig.runFor(0.01);
  EXPECT_EQ(rig.wire.takeSent(), kAckS);
  EXPECT_TRUE(ended()) << rig.screenText();

  rig.session.con.clearScreen();
  begin();
  send(frame(1, 'a'));
  std::string garbled = frame(2, 'b');
  garbled[0] = kEot;
  rig.receive(garbled.substr(0, 1));
  rig.receiveLater(0.07, garbled.substr(1));
  rig.runFor(0.1);
  EXPECT_FALSE(ended());
  EXPECT_EQ(rig.wire.takeSent(), kAckS);  // judged as the frame it is
  EXPECT_EQ(send(frame(3, 'c')), kAckS);
  EXPECT_EQ(sendAlone(kEotS), kAckS);
  EXPECT_EQ(rig.readFile("RX.BIN"), block('a') + block('b') + block('c'));
}

TEST_F(XmodemReceive, StatusLineShowsTheBlockAwaitedAndTheTimes) {
  begin();
  rig.runFor(1);  // 18 ticks pass before the first block
  send(frame(1, 'a'));
  EXPECT_EQ(statusAt(67, 8), "blk#  2 ");
  EXPECT_EQ(statusAt(25, 42), "Time= 0.97  Avg= 0.97  Max= 0.00  Time= 4 ");
  send(frame(2, 'b'));
  EXPECT_EQ(statusAt(67, 8), "blk#  3 ");
  // The second block took no wait: it counts as one tick.
  EXPECT_EQ(statusAt(25, 32), "Time= 0.05  Avg= 0.51  Max= 0.05");
}

TEST_F(XmodemReceive, BadFramesAreRefusedWithTheirMessages) {
  struct Case {
    const char* what;
    std::string frame;
    std::string message;
  };
  std::string badSum = frame(2, 'b');
  badSum[131] ^= 1;
  std::string badComplement = frame(2, 'b');
  badComplement[2] = '\x00';
  const Case cases[] = {
      {"wrong number", frame(3, 'c'), "**Block # Error in # 2"},
      {"complement", badComplement, "**Complement Error in # 2"},
      {"checksum", badSum, "**Checksum Error in # 2"},
      {"long", frame(2, 'b') + "xxxxxxxx", "**Long  Block in # 2"},
  };
  begin();
  send(frame(1, 'a'));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rig.session.con.clearScreen();
    EXPECT_EQ(send(c.frame), kNakS);
    EXPECT_TRUE(shows(c.message)) << rig.screenText();
  }
  EXPECT_EQ(send(frame(2, 'b')), kAckS);
  sendAlone(kEotS);
  EXPECT_EQ(rig.readFile("RX.BIN"), block('a') + block('b'));
}

TEST_F(XmodemReceive, ShortFrameIsJudgedWhenTheWaitRunsOut) {
  begin();
  EXPECT_EQ(send(frame(1, 'a').substr(0, 100)), "");
  rig.runFor(4.1);
  EXPECT_EQ(rig.wire.takeSent(), kNakS);
  EXPECT_TRUE(shows("**Short Block in # 1"));
}

TEST_F(XmodemReceive, HeaderWithACommonBitIsAnSohError) {
  begin();
  std::string bad = frame(1, 'a');
  bad[2] = '\xFF';  // SOH & 1 & 0xFF has a bit set
  EXPECT_EQ(send(bad), kNakS);
  EXPECT_TRUE(shows("**Error in SOH"));
  // It is not one of the twelve errors in a row that cancel.
  for (int i = 1; i <= 11; ++i) ASSERT_EQ(send(frame(5, 'x')), kNakS) << i;
  EXPECT_EQ(send(frame(1, 'a')), kAckS);
}

TEST_F(XmodemReceive, RepeatedBlockIsAcknowledgedAndNotWrittenAgain) {
  begin();
  send(frame(1, 'a'));
  EXPECT_EQ(send(frame(1, 'z')), kAckS);
  EXPECT_TRUE(shows("**Requesting Next Block"));
  send(frame(2, 'b'));
  sendAlone(kEotS);
  EXPECT_EQ(rig.readFile("RX.BIN"), block('a') + block('b'));
}

TEST_F(XmodemReceive, FrameOneShortTakesItsDataFromTheThirdCharacter) {
  begin();
  // SOH, 1, complement, 127 data bytes, and the sum of characters 3 to 130.
  std::string data = std::string(1, '\xFE') + std::string(127, 'q');
  std::string f = std::string("\x01\x01", 2) + data + static_cast<char>(xmodemChecksum(data));
  ASSERT_EQ(f.size(), 131u);
  // Nothing follows: the frame is judged when the wait runs out.
  EXPECT_EQ(send(f), "");
  rig.runFor(4.1);
  EXPECT_EQ(rig.wire.takeSent(), kAckS);
  sendAlone(kEotS);
  EXPECT_EQ(rig.readFile("RX.BIN"), data);
}

TEST_F(XmodemReceive, BlockNumbersWrapAfter255) {
  begin();
  std::string all;
  for (int n = 1; n <= 257; ++n) {
    char fill = static_cast<char>('A' + n % 26);
    all += block(fill);
    ASSERT_EQ(send(frame(n, fill)), kAckS) << n;
  }
  sendAlone(kEotS);
  EXPECT_EQ(rig.readFile("RX.BIN"), all);
}

TEST_F(XmodemReceive, CancelByTheTransmitter) {
  begin();
  send(frame(1, 'a'));
  EXPECT_EQ(sendAlone(kCanS), "");
  EXPECT_TRUE(shows("***Cancelled by Transmitter"));
  EXPECT_TRUE(ended());
  EXPECT_EQ(rig.readFile("RX.BIN"), block('a'));
}

TEST_F(XmodemReceive, TwelveBadFramesInARowCancel) {
  begin();
  send(frame(1, 'a'));
  for (int i = 1; i <= 11; ++i) ASSERT_EQ(send(frame(5, 'x')), kNakS) << i;
  // A good block clears the count.
  EXPECT_EQ(send(frame(2, 'b')), kAckS);
  for (int i = 1; i <= 11; ++i) ASSERT_EQ(send(frame(5, 'x')), kNakS) << i;
  EXPECT_FALSE(shows("***Cancelled by Receiver"));
  EXPECT_EQ(send(frame(5, 'x')), kNakS + kCanS);
  EXPECT_TRUE(shows("***Cancelled by Receiver"));
  EXPECT_TRUE(ended());
  EXPECT_EQ(rig.readFile("RX.BIN"), block('a') + block('b'));
}

// Frames that bring no block, sent for ever, end the receive: those with a
// bad start (endless CAN comes as such frames), repeats of the last block,
// and the bad frames with them, 24 in all after the last good block.
TEST_F(XmodemReceive, FramesThatBringNoBlockAreBoundedAsAWhole) {
  // EOT where SOH belongs, and a header that shares its bit.
  std::string badStart = frame(2, 'c');
  badStart.replace(0, 3, "\x04\x04\x04");
  const struct {
    const char* what;
    std::vector<std::string> cycle;  // sent in turn
  } cases[] = {
      {"endless CAN", {std::string(kXmodemFrameSize, kCan)}},
      {"a bad start byte", {badStart}},
      {"repeats", {frame(1, 'a')}},
      {"bad frames among them", {frame(5, 'x'), badStart, frame(1, 'a')}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    begin();
    ASSERT_EQ(send(frame(1, 'a')), kAckS);
    int sent = 0;
    while (sent < 100 && !ended()) send(c.cycle[sent++ % c.cycle.size()]);
    EXPECT_EQ(sent, 24);
    EXPECT_TRUE(shows("***Cancelled by Receiver"));
    EXPECT_EQ(rig.readFile("RX.BIN"), block('a'));
    rig.session.con.clearScreen();
  }
}

TEST_F(XmodemReceive, SilenceAtTheStartNaksEveryCycleAndCancelsAfterTwenty) {
  std::vector<double> naks;
  rig.wire.onWrite = [&](const std::string& bytes) {
    if (bytes == kNakS) naks.push_back(rig.now());
  };
  begin();
  rig.runFor(400);
  ASSERT_EQ(naks.size(), 21u);
  for (std::size_t i = 2; i < naks.size(); ++i) EXPECT_NEAR(naks[i] - naks[i - 1], 10, 1) << i;
  EXPECT_TRUE(shows("***Cancelled by Receiver"));
  EXPECT_TRUE(ended());
  EXPECT_EQ(rig.wire.sent.back(), kCan);
}

TEST_F(XmodemReceive, SilenceAfterABlockIsATimeout) {
  begin();
  send(frame(1, 'a'));
  rig.runFor(4.1);
  EXPECT_EQ(rig.wire.takeSent(), kNakS);
  EXPECT_TRUE(shows("***Timeout"));
  // Back at the start wait: the sender may go on.
  EXPECT_EQ(send(frame(2, 'b')), kAckS);
}

TEST_F(XmodemReceive, TextBeforeTheFirstFrameIsAnsweredByNak) {
  begin();
  EXPECT_EQ(send("banner"), kNakS);
  // Nothing is read until the cycle is over.
  EXPECT_EQ(send(frame(1, 'a')), "");
  rig.runFor(10.5);
  EXPECT_EQ(rig.wire.takeSent(), kAckS);
}

TEST_F(XmodemReceive, EscIsTakenAtTheChecksBetweenWaits) {
  begin();
  send("banner");
  // The cycle wait leaves the line alone but takes the key: the receive is
  // cancelled before the text that follows is read.
  rig.key('\x1b');
  rig.receive("more");
  rig.runFor(10.5);
  EXPECT_TRUE(shows("***Cancelled by Receiver"));
  EXPECT_EQ(rig.wire.takeSent(), kCanS);
  EXPECT_TRUE(ended());
}

TEST_F(XmodemReceive, KeysDuringAWaitAreLost) {
  begin();
  send(frame(1, 'a'));
  rig.key('x');
  rig.runFor(1);  // waitForData reads and drops it
  EXPECT_EQ(send(frame(2, 'b')), kAckS);
  EXPECT_FALSE(shows("***Cancelled by Receiver"));
  EXPECT_EQ(rig.wire.takeSent(), "");
}

// The wait takes every key, so an Esc it read and dropped could never end a
// receive whose sender has gone silent: it cancels at the check after it.
TEST_F(XmodemReceive, EscDuringAWaitCancelsAtTheNextCheck) {
  begin();
  send(frame(1, 'a'));
  rig.key('\x1b');
  rig.runFor(0.5);
  EXPECT_TRUE(shows("***Cancelled by Receiver")) << rig.screenText();
  EXPECT_EQ(rig.wire.takeSent(), kCanS);
  EXPECT_TRUE(ended());
  EXPECT_EQ(rig.readFile("RX.BIN"), block('a'));
}

// Between two NAKs of the start wait the line is left alone, but Esc still
// cancels at once: the user does not wait out the rest of the cycle.
TEST_F(XmodemReceive, EscDuringTheStartCycleCancelsAtOnce) {
  begin();
  rig.runFor(5);  // the wait limit passed: NAK, then the rest of the cycle
  EXPECT_EQ(rig.wire.takeSent(), kNakS);
  rig.key('\x1b');
  rig.runFor(0.5);
  EXPECT_TRUE(shows("***Cancelled by Receiver")) << rig.screenText();
  EXPECT_EQ(rig.wire.takeSent(), kCanS);
  EXPECT_TRUE(ended());
}

TEST_F(XmodemReceive, TabChangesTheWaitLimit) {
  begin();
  send(frame(1, 'a'));
  rig.key('\t');
  rig.type("30");
  rig.runFor(2);
  send(frame(2, 'b'));
  EXPECT_EQ(statusAt(59, 8), "Time= 30");
  // A two-digit limit reaches the block count, which still reads whole.
  EXPECT_EQ(statusAt(67, 8), "blk#  3 ");
  // The first block after the change does not set the maximum.
  EXPECT_EQ(statusAt(48, 9), "Max= 0.00");
  // Out of range: the limit stays.
  rig.key('\t');
  rig.type("99");
  rig.runFor(0.1);
  // The new limit holds: 30 s of silence before the timeout.
  rig.runFor(29);
  EXPECT_EQ(rig.wire.takeSent(), "");
  rig.runFor(2);
  EXPECT_EQ(rig.wire.takeSent(), kNakS);
}

TEST_F(XmodemReceive, FullDiskKeepsTheBlocksWrittenAndCancels) {
  rig.files.failWritesAfter("RX.BIN", 256, ErrorCode::DiskFull);
  begin();
  send(frame(1, 'a'));
  send(frame(2, 'b'));
  EXPECT_EQ(send(frame(3, 'c')), kCanS);
  EXPECT_TRUE(shows("═══ DISK IS FULL")) << rig.screenText();
  EXPECT_TRUE(shows("***Cancelled by Receiver"));
  EXPECT_TRUE(ended());
  EXPECT_EQ(rig.readFile("RX.BIN"), block('a') + block('b'));
}

TEST_F(XmodemReceive, DeviceErrorGoesBackToTheStartWait) {
  begin();
  send(frame(1, 'a'));
  rig.wire.failNextRead = ErrorCode::DeviceIoError;
  rig.runFor(0.5);
  EXPECT_TRUE(rig.session.state.captureActive);
  // The start wait: a NAK after the wait limit, and once its cycle is over
  // the transfer goes on.
  rig.runFor(4.5);
  EXPECT_EQ(rig.wire.takeSent(), kNakS);
  rig.receive(frame(2, 'b'));
  rig.runFor(6);
  EXPECT_EQ(rig.wire.takeSent(), kAckS);
  sendAlone(kEotS);
  EXPECT_EQ(rig.readFile("RX.BIN"), block('a') + block('b'));
}

}  // namespace
}  // namespace zl::test
