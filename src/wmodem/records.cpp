/*
 * Lays out the three kinds of WMODEM record in one byte buffer and reads them back from it. The
 * put functions fill the fields, then seal() adds the flags and the type byte; store() copies a
 * received record to the same place, where the reading functions find it. Each new record
 * overwrites the front of the buffer, and the block size set by layoutRecords() fixes where a data
 * record's checksum and closing flag lie.
 */
#include "wmodem/records.h"

#include <algorithm>

#include "session/core/settings.h"

namespace zl {

namespace {

// Offsets of the fields.
constexpr std::size_t kTypeAt = 1;
// File Info record: the three numbers take five bytes each, at 3, 8 and 13, and the name the
// twenty from 18 to 37.
constexpr std::size_t kDirectionAt = 2;
constexpr std::size_t kBlockSizeAt = 3;
constexpr std::size_t kFirstBlockAt = 8;
constexpr std::size_t kBlockCountAt = 13;
constexpr std::size_t kFileNameAt = 18;
constexpr std::size_t kErrorDetectionAt = 38;
constexpr std::size_t kControlWordAt = 2;
constexpr std::size_t kControlWordWidth = 3;
constexpr std::size_t kMessageAt = 5;
// Data record: the checksum follows the data, so its offset is 4 plus the block size, 132 for
// blocks of 128.
constexpr std::size_t kBlockNumberAt = 2;
constexpr std::size_t kBlockDataAt = 4;

std::uint8_t byteAt(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint8_t>(bytes[at]);
}

}  // namespace

std::optional<RecordKind> recordKindOf(std::uint8_t typeByte) {
  switch (typeByte) {
    case 1:
      return RecordKind::kFileInfo;
    case 2:
      return RecordKind::kStatus;
    case 3:
      return RecordKind::kData;
  }
  return std::nullopt;
}

std::size_t recordLength(RecordKind kind, int blockSize) {
  switch (kind) {
    case RecordKind::kFileInfo:
      return kFileInfoLength;
    case RecordKind::kStatus:
      return kStatusLength;
    case RecordKind::kData:
      // A negative block size counts as 0, which keeps the cast from giving a huge length.
      return static_cast<std::size_t>(std::max(blockSize, 0)) + kDataOverhead;
  }
  return 0;
}

bool plausible(const FileInfoRecord& record) {
  const auto numeric = [](std::string_view field) {
    // Blanks and empty fields pass, so "  128" is taken and "12A" is refused.
    return field.find_first_not_of("0123456789 -") == std::string_view::npos;
  };
  return (record.direction == 'S' || record.direction == 'R') && numeric(record.blockSize) &&
         numeric(record.firstBlock) && numeric(record.blockCount);
}

int fieldNumber(std::string_view field) {
  return textInt(field);
}

std::string fieldText(std::string_view text, std::size_t width) {
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}

std::string_view withoutTrailingBlanks(std::string_view text) {
  // The length is given because a plain literal would end at its NUL.
  const std::size_t end = text.find_last_not_of(std::string_view(" \0", 2));
  return end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1);
}

void RecordBuffer::layoutRecords(int blockSize) {
  blockSize_ = std::max(blockSize, 0);
  // A status record has to fit however small the data blocks are; the put and read functions index
  // bytes_ without a check.
  bytes_.resize(std::max(dataRecordLength(), kStatusLength), '\0');
}

std::string_view RecordBuffer::text(std::size_t offset, std::size_t width) const {
  return std::string_view(bytes_).substr(offset, width);
}

void RecordBuffer::setText(std::size_t offset, std::size_t width, std::string_view text) {
  // fieldText() gives exactly width characters, so bytes_ keeps its length and the later fields
  // stay in place.
  bytes_.replace(offset, width, fieldText(text, width));
}

std::string_view RecordBuffer::seal(RecordKind kind) {
  const std::size_t length = recordLength(kind, blockSize_);
  bytes_[0] = static_cast<char>(kFlagByte);
  // The enum value goes out as the type byte, so it must agree with the numbers in recordKindOf().
  bytes_[kTypeAt] = static_cast<char>(kind);
  bytes_[length - 1] = static_cast<char>(kFlagByte);
  return std::string_view(bytes_).substr(0, length);
}

std::string_view RecordBuffer::putFileInfoRecord(const FileInfoRecord& fields) {
  setText(kDirectionAt, 1, std::string_view(&fields.direction, 1));
  setText(kBlockSizeAt, kNumberWidth, fields.blockSize);
  setText(kFirstBlockAt, kNumberWidth, fields.firstBlock);
  setText(kBlockCountAt, kNumberWidth, fields.blockCount);
  setText(kFileNameAt, kFileNameWidth, fields.fileName);
  setText(kErrorDetectionAt, 1, std::string_view(&fields.errorDetection, 1));
  return seal(RecordKind::kFileInfo);
}

std::string_view RecordBuffer::putStatusRecord(ControlWord word, std::string_view messageText) {
  setText(kControlWordAt, kControlWordWidth, wireText(word));
  setText(kMessageAt, kMessageWidth, messageText);
  return seal(RecordKind::kStatus);
}

std::string_view RecordBuffer::putDataRecord(int blockNumber, std::string_view data,
                                             char errorDetection) {
  // Low byte first: block 300 goes out as 44, 1. dataRecord() reads the pair back as a signed
  // number, so 40000 would return as -25536.
  const auto number = static_cast<std::uint16_t>(blockNumber);
  bytes_[kBlockNumberAt] = static_cast<char>(number & 0xFF);
  bytes_[kBlockNumberAt + 1] = static_cast<char>(number >> 8);
  const std::size_t size = static_cast<std::size_t>(blockSize_);
  const std::size_t copied = std::min(data.size(), size);
  bytes_.replace(kBlockDataAt, copied, data.substr(0, copied));
  // A short block, say 50 bytes of 128, gets 78 NULs, which also wipe what an earlier record left
  // there.
  std::fill_n(bytes_.begin() + static_cast<std::ptrdiff_t>(kBlockDataAt + copied), size - copied,
              '\0');
  // Has to follow the number, the data and the padding, since the sum is taken from bytes_ itself.
  bytes_[kBlockDataAt + size] = static_cast<char>(computeChecksum(errorDetection));
  return seal(RecordKind::kData);
}

void RecordBuffer::store(std::string_view record) {
  bytes_.replace(0, std::min(record.size(), bytes_.size()), record.substr(0, bytes_.size()));
}

FileInfoRecord RecordBuffer::fileInfoRecord() const {
  return FileInfoRecord{
      .direction = bytes_[kDirectionAt],
      .blockSize = std::string(text(kBlockSizeAt, kNumberWidth)),
      .firstBlock = std::string(text(kFirstBlockAt, kNumberWidth)),
      .blockCount = std::string(text(kBlockCountAt, kNumberWidth)),
      .fileName = std::string(text(kFileNameAt, kFileNameWidth)),
      .errorDetection = bytes_[kErrorDetectionAt],
  };
}

StatusRecord RecordBuffer::statusRecord() const {
  return StatusRecord{std::string(text(kControlWordAt, kControlWordWidth)),
                      std::string(text(kMessageAt, kMessageWidth))};
}

DataRecord RecordBuffer::dataRecord() const {
  const auto number = static_cast<std::uint16_t>(byteAt(bytes_, kBlockNumberAt) |
                                                 byteAt(bytes_, kBlockNumberAt + 1) << 8);
  const std::size_t size = static_cast<std::size_t>(blockSize_);
  // The data is a view into bytes_, to be used before the next record is stored or built.
  return DataRecord{static_cast<std::int16_t>(number), text(kBlockDataAt, size),
                    byteAt(bytes_, kBlockDataAt + size)};
}

std::uint8_t RecordBuffer::computeChecksum(char errorDetection) const {
  const std::size_t checksumAt = kBlockDataAt + static_cast<std::size_t>(blockSize_);
  // Without error detection the byte already there is returned, so checksumMatches() compares it
  // with itself and holds.
  if (errorDetection != 'Y') return byteAt(bytes_, checksumAt);
  unsigned sum = 0;
  // For blocks of 128 this sums offsets 2 to 129, with the checksum at 132. Both sides must sum
  // the same span, or intact blocks are taken for damaged ones.
  for (std::size_t at = kBlockNumberAt; at + 2 < checksumAt; ++at) sum += byteAt(bytes_, at);
  return static_cast<std::uint8_t>(sum & 0xFF);
}

bool RecordBuffer::checksumMatches(char errorDetection) const {
  return computeChecksum(errorDetection) == dataRecord().checksum;
}

bool RecordBuffer::flagByte2Ok(RecordKind kind) const {
  return byteAt(bytes_, recordLength(kind, blockSize_) - 1) == kFlagByte;
}

}  // namespace zl
