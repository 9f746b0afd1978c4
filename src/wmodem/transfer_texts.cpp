/*
 * Builds the texts that a transfer shows and sends, and reads two of them back.
 * transferDescription and fileDescription write the pair that describedLastBlock later parses with
 * regular expressions, so writer and pattern must agree to the blank. The other functions format
 * numbers for the screen and keep no state.
 */
#include "wmodem/transfer_texts.h"

#include <algorithm>
#include <cmath>
#include <regex>

#include "console/cp437.h"
#include "console/number_text.h"
#include "wmodem/block_range.h"
#include "wmodem/records.h"

namespace zl {

namespace {

std::string plain(std::int64_t n) {
  return std::to_string(n);
}

}  // namespace

std::string numberField(std::int64_t n) {
  std::string text = numberString(static_cast<double>(n));
  return text.size() <= kNumberWidth ? text : plain(n);
}

std::string transferDescription(std::string_view action, std::string_view fileName, int firstBlock,
                                std::int64_t lastBlock, std::int64_t blockCount, int blockSize,
                                char errorDetection) {
  // No blank is written before the first block: numberString brings it, and the pattern in
  // describedLastBlock relies on it.
  return std::string(action) + " " + std::string(fileName) + numberString(firstBlock) + "-" +
         plain(lastBlock) + " (" + plain(blockCount) + " blocks) Blksize=" + plain(blockSize) +
         " Error Detection=" + std::string(1, errorDetection);
}

std::string fileDescription(std::string_view today, std::string_view timeOfDay,
                            std::uint64_t length, const FileStamp& updated) {
  return std::string(kProtocolVersion) + " " + std::string(today) + " " + std::string(timeOfDay) +
         "  " + std::to_string(length) + " bytes long   Last updated " + plain(updated.month) +
         "/" + plain(updated.day) + "/" + plain(updated.year);
}

std::optional<std::int64_t> describedLastBlock(std::string_view transferText,
                                               std::string_view fileText, int blockSize) {
  // Digit counts are capped so that stoi and stoll below can't overflow. A change of wording
  // above, or of kProtocolVersion, must be made here too, or nothing matches.
  static const std::regex range(
      R"(^Send .* (-?\d{1,6})-(-?\d{1,6}) \(-?\d{1,6} blocks\) Blksize=(\d{1,6}) Error Detection=.$)");
  static const std::regex file(R"(^4\.0 \S+ \S+  (\d{1,15}) bytes long   Last updated )");
  std::match_results<std::string_view::const_iterator> r, f;
  // The block size is tested first, which also keeps the division below from dividing by zero.
  if (blockSize < 1 || !std::regex_match(transferText.begin(), transferText.end(), r, range) ||
      !std::regex_search(fileText.begin(), fileText.end(), f, file) ||
      std::stoi(r[3].str()) != blockSize)
    return std::nullopt;
  const std::int64_t first = std::stoll(r[1].str());
  const std::int64_t last = std::stoll(r[2].str());
  // Rounds up, so a partly filled last block counts: 1025 bytes at 512 give (1025 + 511) / 512 =
  // 3.
  const std::int64_t total = (std::stoll(f[1].str()) + blockSize - 1) / blockSize;
  return highestBlockSent({.totalBlocks = total, .lastBlock = last}, first);
}

std::string receivedBlockText(int received, int wanted, std::size_t missing, int bufferPercent) {
  return "Block   Rcvd=" + numberString(received) + "    Wanted=" + numberString(wanted) +
         "    Missing=" + numberString(static_cast<double>(missing)) +
         "     Bufr = " + plain(bufferPercent) + " % Full  ";
}

std::string sendingBlockText(int block) {
  return cp(" Sending block ═══") + numberString(block) + cp(" ═══   ");
}

Statistics statisticsLines(std::string_view elapsedHms, double elapsedSeconds, double byteCounter,
                           std::string_view timeOfDay, int baud) {
  // For 10240 bytes in 93 seconds the rate is 110, so 880 baud; on a line of 1200 that is 73%,
  // rounded down. A baud of 0 gives 0%.
  const double rate = std::round(byteCounter / std::max(elapsedSeconds, 1.0));
  const double percent = baud > 0 ? std::floor(rate * 8 / baud * 100) : 0;
  return Statistics{
      std::string(elapsedHms) + " elapsed time for" + numberString(byteCounter) + " bytes.",
      std::string(timeOfDay) + numberString(rate) + " bytes/second. " + numberString(rate * 8) +
          " Approximate baud rate or" + numberString(percent) + "% of" + numberString(baud) + "."};
}

}  // namespace zl
