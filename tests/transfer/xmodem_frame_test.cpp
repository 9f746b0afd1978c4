/*
 * Checks XMODEM frames both ways: built from a block index and data, then judged against the block
 * number awaited. A frame is a start character, the number, its complement, 128 data bytes and a
 * one-byte checksum. The judging cases mostly start from one good frame and change a single byte
 * or the length, so that each reaches the verdict meant for it. They share no state and touch no
 * line or file.
 */
#include "transfer/xmodem_frame.h"

#include <gtest/gtest.h>

#include <string>

namespace zl {
namespace {

// 128 data bytes that use every bit position: i * 7 + 3.
std::string sampleData() {
  std::string data;
  // From i = 37 on (262) the value no longer fits a byte. The cast keeps the low eight bits, which
  // leaves the sum modulo 256 unchanged.
  for (int i = 0; i < 128; ++i) data += static_cast<char>(i * 7 + 3);
  return data;
}

// Takes the string by value, so the good frame passed in stays intact for the other cases.
std::string withByte(std::string s, std::size_t at, int value) {
  s[at] = static_cast<char>(value);
  return s;
}

TEST(XmodemFrame, BuildsHeaderDataAndChecksum) {
  const std::string data = sampleData();
  const std::string frame = buildXmodemFrame(1, data);
  ASSERT_EQ(frame.size(), kXmodemFrameSize);
  EXPECT_EQ(frame[0], kSoh);
  EXPECT_EQ(frame[1], '\x01');
  EXPECT_EQ(frame[2], '\xFE');
  EXPECT_EQ(frame.substr(3, 128), data);
  // sum of i*7+3 for i < 128 = 7*8128 + 384 = 57280 = 0xDFC0
  EXPECT_EQ(static_cast<unsigned char>(frame[131]), 0xC0);
}

// The header carries the block index modulo 256, so 256 goes out as 0 and 257 as 1. Empty data
// still gives a full frame.
TEST(XmodemFrame, NumbersWrapAndShortBlocksArePaddedWithNul) {
  struct Case {
    int blockIndex;
    std::size_t dataLength;
    int number;
  };
  for (const Case c :
       {Case{3, 44, 3}, Case{255, 128, 255}, Case{256, 128, 0}, Case{257, 1, 1}, Case{1, 0, 1}}) {
    const std::string data(c.dataLength, 'Z');
    const std::string frame = buildXmodemFrame(c.blockIndex, data);
    ASSERT_EQ(frame.size(), kXmodemFrameSize) << c.blockIndex;
    EXPECT_EQ(static_cast<unsigned char>(frame[1]), c.number) << c.blockIndex;
    EXPECT_EQ(static_cast<unsigned char>(frame[2]), c.number ^ 0xFF) << c.blockIndex;
    EXPECT_EQ(frame.substr(3, c.dataLength), data) << c.blockIndex;
    EXPECT_EQ(frame.substr(3 + c.dataLength, 128 - c.dataLength),
              std::string(128 - c.dataLength, '\0'))
        << c.blockIndex;
    // NUL padding adds nothing to the sum: 44 times 'Z' (90) is 3960, which leaves 120.
    EXPECT_EQ(static_cast<unsigned char>(frame[131]), (c.dataLength * 'Z') % 256) << c.blockIndex;
  }
}

TEST(XmodemFrame, JudgesEveryVerdictInOrder) {
  const std::string data = sampleData();
  const std::string good5 = buildXmodemFrame(5, data);
  // A frame one character short: its data start at the third character and
  // its checksum is its last, while the header is read at the usual
  // positions, so the first data byte stands where the complement belongs.
  const std::string data131 = withByte(data, 0, 5 ^ 0xFF);
  const std::string short131 =
      std::string(1, kSoh) + '\x05' + data131 + static_cast<char>(xmodemChecksum(data131));
  struct Case {
    const char* name;
    std::string frame;
    // The number as the header carries it, 0 to 255: block 256 is awaited as 0.
    int expected;
    FrameVerdict verdict;
    // Verdicts settled by length give back no data. The others return the data bytes even when the
    // frame is refused.
    std::string data;
  };
  // Changed bytes must slip past the earlier checks. 0x0A as complement shares no bit with both
  // SOH and 5, so the start check passes and the complement check fails. Offset 60 in a frame is
  // data byte 57, after the three header bytes.
  const Case cases[] = {
      {"good", good5, 5, FrameVerdict::kGood, data},
      {"good 256 carries 0", buildXmodemFrame(256, data), 0, FrameVerdict::kGood, data},
      {"131 characters", short131, 5, FrameVerdict::kGood, data131},
      {"131 wrong checksum", withByte(short131, 130, 0), 5, FrameVerdict::kChecksum, data131},
      {"131 header checked at full positions", withByte(short131, 2, 0x0A), 5,
       FrameVerdict::kComplement, withByte(data131, 0, 0x0A)},
      {"long", good5 + 'x', 5, FrameVerdict::kLong, ""},
      {"long even if EOT first", std::string(1, kEot) + good5, 5, FrameVerdict::kLong, ""},
      {"lone EOT", std::string(1, kEot), 5, FrameVerdict::kEndOfFile, ""},
      {"lone CAN", std::string(1, kCan), 5, FrameVerdict::kCancelled, ""},
      {"empty", "", 5, FrameVerdict::kEmpty, ""},
      {"short", good5.substr(0, 130), 5, FrameVerdict::kShort, ""},
      {"two EOTs are short", std::string(2, kEot), 5, FrameVerdict::kShort, ""},
      {"lone ACK is short", std::string(1, kAck), 5, FrameVerdict::kShort, ""},
      // 0x03 & 0x07 & 0xFA == 0x02: a bit shared by all three.
      {"bad SOH", withByte(withByte(withByte(good5, 0, 3), 1, 7), 2, 0xFA), 7,
       FrameVerdict::kBadSoh, data},
      // The AND test only: another first character passes when the number
      // and its complement share no bit.
      {"other first character passes", withByte(good5, 0, 'A'), 5, FrameVerdict::kGood, data},
      {"repeated", buildXmodemFrame(4, data), 5, FrameVerdict::kRepeated, data},
      {"0 while 1 is awaited is repeated", buildXmodemFrame(256, data), 1, FrameVerdict::kRepeated,
       data},
      {"255 while 0 is awaited is not", buildXmodemFrame(255, data), 0, FrameVerdict::kBlockNumber,
       data},
      {"block number", buildXmodemFrame(6, data), 5, FrameVerdict::kBlockNumber, data},
      {"complement", withByte(good5, 2, 0x0A), 5, FrameVerdict::kComplement, data},
      {"checksum", withByte(good5, 131, 0), 5, FrameVerdict::kChecksum, data},
      {"corrupted data", withByte(good5, 60, 0), 5, FrameVerdict::kChecksum, withByte(data, 57, 0)},
  };
  for (const Case& c : cases) {
    const FrameJudgement judged = judgeXmodemFrame(c.frame, c.expected);
    EXPECT_EQ(judged.verdict, c.verdict) << c.name;
    EXPECT_EQ(judged.data, c.data) << c.name;
  }
}

}  // namespace
}  // namespace zl
