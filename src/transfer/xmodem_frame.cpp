/*
 * Builds frames for sending and sorts collected characters into verdicts. The length is judged
 * first, and only frames of 131 or 132 characters reach the header and checksum tests, so those
 * can index the first three characters freely.
 */
#include "transfer/xmodem_frame.h"

namespace zl {

namespace {

// Where char is signed, bytes from 128 up would be negative and never equal the numbers compared
// below.
int code(char c) {
  return static_cast<unsigned char>(c);
}

}  // namespace

std::uint8_t xmodemChecksum(std::string_view data) {
  unsigned sum = 0;
  for (char c : data) sum += static_cast<unsigned char>(c);
  return static_cast<std::uint8_t>(sum & 0xFF);
}

std::string buildXmodemFrame(int blockIndex, std::string_view data) {
  std::string block(data.substr(0, kXmodemBlockSize));
  block.resize(kXmodemBlockSize, '\0');
  // Block 256 goes out as number 0 with complement 255.
  const int number = blockIndex & 0xFF;
  std::string frame;
  frame.reserve(kXmodemFrameSize);
  frame += kSoh;
  frame += static_cast<char>(number);
  frame += static_cast<char>(number ^ 0xFF);
  frame += block;
  frame += static_cast<char>(xmodemChecksum(block));
  return frame;
}

FrameJudgement judgeXmodemFrame(std::string_view frame, int expectedNumber) {
  std::size_t dataStart = 0;
  if (frame.size() == kXmodemFrameSize) {
    dataStart = 3;
  } else if (frame.size() == kXmodemFrameSize - 1) {
    dataStart = 2;
  } else if (frame.size() > kXmodemFrameSize) {
    return {FrameVerdict::kLong, {}};
  } else if (frame.size() == 1 && frame[0] == kEot) {
    return {FrameVerdict::kEndOfFile, {}};
  } else if (frame.size() == 1 && frame[0] == kCan) {
    return {FrameVerdict::kCancelled, {}};
  } else if (frame.empty()) {
    return {FrameVerdict::kEmpty, {}};
  } else {
    return {FrameVerdict::kShort, {}};
  }

  FrameJudgement judged{FrameVerdict::kGood,
                        std::string(frame.substr(dataStart, kXmodemBlockSize))};
  const int number = code(frame[1]);
  // A number and its true complement share no bits, so an intact pair passes whatever the first
  // character is. With 1, 3 and 253 bit 0 is common to all three, and the verdict is kBadSoh.
  if ((code(frame[0]) & number & code(frame[2])) != 0) {
    judged.verdict = FrameVerdict::kBadSoh;
  } else if (number == expectedNumber - 1) {
    // Compared without wrapping: while block 0 is awaited a repeated 255 is
    // a block number error, while block 1 is awaited a 0 counts as repeated.
    judged.verdict = FrameVerdict::kRepeated;
  } else if (number != expectedNumber) {
    judged.verdict = FrameVerdict::kBlockNumber;
  } else if (code(frame[2]) != (expectedNumber ^ 0xFF)) {
    judged.verdict = FrameVerdict::kComplement;
  } else if (xmodemChecksum(judged.data) != code(frame.back())) {
    // Comes last, so a bad sum is reported only for the awaited block with an intact complement.
    judged.verdict = FrameVerdict::kChecksum;
  }
  return judged;
}

}  // namespace zl
