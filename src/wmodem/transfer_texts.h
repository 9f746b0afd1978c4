#pragma once
// The texts a WMODEM side shows and sends about its transfers. Pure: the
// callers put in the clock's texts and the numbers.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace zl {

inline constexpr std::string_view kProtocolVersion = "4.0";

// A number for a five-character field of a FileInfoRecord: with its leading
// blank (" 25") while that fits, else without it, so that a count of 10000
// or more is not cut.
std::string numberField(std::int64_t n);

// The first "MES": "Send REPORT.TXT 1-20 (20 blocks) Blksize=512 Error Detection=Y".
std::string transferDescription(std::string_view action, std::string_view fileName, int firstBlock,
                                std::int64_t lastBlock, std::int64_t blockCount, int blockSize,
                                char errorDetection);
// The second "MES": the protocol version, today's date and time, the file's
// length and the day it was last changed (month/day/year, no leading zeros).
std::string fileDescription(std::string_view today, std::string_view timeOfDay,
                            std::uint64_t length, const FileStamp& updated);

// The last block a sender sends, as its two descriptions tell it: the end
// of its range, or of its file if that comes first (but at least the first
// block). Nothing when the texts are not a sender's descriptions for this
// block size.
std::optional<std::int64_t> describedLastBlock(std::string_view transferText,
                                               std::string_view fileText, int blockSize);

// The receiver's line at row 24 after each stored block.
std::string receivedBlockText(int received, int wanted, std::size_t missing, int bufferPercent);
// The sender's line at row 24 for each block.
std::string sendingBlockText(int block);

struct Statistics {
  std::string elapsedLine;  // "00.01.33 elapsed time for 10240 bytes."
  std::string rateLine;     // "14:33:20 110 bytes/second.  880 Approximate baud rate or ..."
};
// The two lines after a file. `elapsedSeconds` below 1 counts as 1, so that
// a transfer within one tick of the clock still gets a rate.
Statistics statisticsLines(std::string_view elapsedHms, double elapsedSeconds, double byteCounter,
                           std::string_view timeOfDay, int baud);

}  // namespace zl
