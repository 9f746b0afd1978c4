#pragma once
// XMODEM checksum framing, shared by the receiver and the sender: a frame is
// SOH, the block number modulo 256, its ones' complement, 128 data bytes and
// the 8-bit sum of the data.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zl {

inline constexpr char kSoh = 1;
inline constexpr char kEot = 4;
inline constexpr char kAck = 6;
inline constexpr char kNak = 21;
inline constexpr char kCan = 24;

inline constexpr std::size_t kXmodemBlockSize = 128;
inline constexpr std::size_t kXmodemFrameSize = 132;

// The sum of the bytes modulo 256.
std::uint8_t xmodemChecksum(std::string_view data);

// The frame for block `blockIndex` (counted from 1; the frame carries it
// modulo 256). `data` holds at most 128 bytes; a shorter block is padded
// with NUL bytes.
std::string buildXmodemFrame(int blockIndex, std::string_view data);

// What the receiver makes of the characters collected for one frame.
enum class FrameVerdict {
  kGood,         // the awaited block: write `data`
  kLong,         // more than 132 characters
  kEndOfFile,    // a lone EOT
  kCancelled,    // a lone CAN
  kEmpty,        // nothing came before the wait ran out
  kShort,        // fewer than 131 characters, and not a lone EOT or CAN
  kBadSoh,       // header characters 1, 2 and 3 have a bit in common
  kRepeated,     // the block before the awaited one, sent again
  kBlockNumber,  // some other block number
  kComplement,   // the third character is not the complement of the number
  kChecksum,     // the data do not add up to the last character
};

struct FrameJudgement {
  FrameVerdict verdict;
  // The 128 data bytes of a 131- or 132-character frame (for every verdict
  // from kBadSoh on, and kGood); empty otherwise.
  std::string data;
};

// Judges a collected frame against the awaited block number (0..255). The
// checks run in a fixed order; the first that applies decides. A frame one
// character short (131) takes its data from its third character and its
// checksum from its last, while its header is read at the usual positions.
FrameJudgement judgeXmodemFrame(std::string_view frame, int expectedNumber);

}  // namespace zl
