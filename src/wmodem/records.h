#pragma once
// The three WMODEM records and the one buffer they share. Every record is
// 254, a type byte, its fields and a closing 254:
//
//   FileInfoRecord  40 bytes   direction, block size, first block, block
//                              count, file name, error detection (texts)
//   StatusRecord    86 bytes   control word (3) and message text (80)
//   DataRecord      size + 6   block number (16-bit signed, low byte first),
//                              the block, checksum
//
// Both copies of the program must read what the other writes, so the
// layouts are fixed to the byte. Pure code: the caller writes the bytes a
// put function returns and feeds received bytes to the RecordReader.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "wmodem/control_words.h"

namespace zl {

inline constexpr std::uint8_t kFlagByte = 254;
// The block size of a record buffer at the start of an exchange and after a
// transfer's "DON" has been sent.
inline constexpr int kExchangeBlockSize = 512;

enum class RecordKind : std::uint8_t { kFileInfo = 1, kStatus = 2, kData = 3 };

inline constexpr std::size_t kFileInfoLength = 40;
inline constexpr std::size_t kStatusLength = 86;
inline constexpr std::size_t kDataOverhead = 6;

// recordTypes: the kind a type byte selects, if any.
std::optional<RecordKind> recordKindOf(std::uint8_t typeByte);
// The length of a record of that kind while `blockSize` is in force.
std::size_t recordLength(RecordKind kind, int blockSize);

// Field widths of the texts, as on the line.
inline constexpr std::size_t kNumberWidth = 5;
inline constexpr std::size_t kFileNameWidth = 20;
inline constexpr std::size_t kMessageWidth = 80;

// The fields of a FileInfoRecord as texts. Writing pads each text with
// blanks to its width or cuts it; reading gives the full-width texts.
struct FileInfoRecord {
  char direction = ' ';  // 'S': the writer sends the file, 'R': it wants it
  std::string blockSize{};
  std::string firstBlock{};
  std::string blockCount{};  // 0: up to the end of the file
  std::string fileName{};
  char errorDetection = 'Y';  // 'Y': checksums are verified
  bool operator==(const FileInfoRecord&) const = default;
};

// Whether the fields are what a writer puts there: a direction of "S" or
// "R", and number fields of digits, blanks and a minus only. A record cut
// out of the middle of a block (its 254 and type byte found in the data) or
// damaged on the line almost never is; acting on one would start a transfer
// with a made-up file name, direction and block size.
bool plausible(const FileInfoRecord& record);

struct StatusRecord {
  std::string controlWord;  // 3 characters
  std::string messageText;  // 80 characters
};

// A view of the DataRecord in a buffer; valid until the buffer changes.
struct DataRecord {
  int blockNumber = 0;  // as on the line: -32768..32767
  std::string_view blockData;
  std::uint8_t checksum = 0;
};

// A number field read leniently: leading blanks and zeros skipped, the
// number ends where the text stops being one, no digits reads as 0. Accepts
// "00512", " 25" and "17" alike.
int fieldNumber(std::string_view field);
// `text` padded with blanks to `width`, or cut to it.
std::string fieldText(std::string_view text, std::size_t width);
// `text` without trailing blanks and NUL characters.
std::string_view withoutTrailingBlanks(std::string_view text);

// recordBuffer: one buffer for the record being built or just received. The
// three layouts are views on its first 40, 86 or blockSize + 6 bytes, so a
// field keeps what an earlier record of another layout left in its bytes
// (with error detection off, the checksum byte a DataRecord carries is the
// one already there). It never holds fewer bytes than a StatusRecord, so
// every layout fits at any block size.
class RecordBuffer {
 public:
  explicit RecordBuffer(int blockSize = kExchangeBlockSize) { layoutRecords(blockSize); }

  // Sizes the buffer for DataRecords of `blockSize` (at least 0) bytes;
  // bytes already there stay, new ones are 0.
  void layoutRecords(int blockSize);
  int blockSize() const { return blockSize_; }
  std::size_t dataRecordLength() const { return recordLength(RecordKind::kData, blockSize_); }
  std::string_view bytes() const { return bytes_; }

  // Each sets both flag bytes and the type, fills the fields, and returns
  // the whole record as it goes on the line.
  std::string_view putFileInfoRecord(const FileInfoRecord& fields);
  std::string_view putStatusRecord(ControlWord word, std::string_view messageText);
  // `data` is cut or padded with zero bytes to the block size. The checksum
  // is computed under `errorDetection`; without it the byte already at the
  // checksum offset is left as it is.
  std::string_view putDataRecord(int blockNumber, std::string_view data, char errorDetection);

  // A received record (the reader's accumulator), copied to the front.
  void store(std::string_view record);

  FileInfoRecord fileInfoRecord() const;
  StatusRecord statusRecord() const;
  DataRecord dataRecord() const;

  // With error detection 'Y', the sum modulo 256 of the bytes at offsets 2
  // through blockSize + 1: the block number and all but the last two bytes
  // of the block. Otherwise the byte at the checksum offset, so that an
  // unchecked block always passes.
  std::uint8_t computeChecksum(char errorDetection) const;
  bool checksumMatches(char errorDetection) const;
  // Whether the last byte of that layout is 254.
  bool flagByte2Ok(RecordKind kind) const;

 private:
  std::string_view text(std::size_t offset, std::size_t width) const;
  void setText(std::size_t offset, std::size_t width, std::string_view text);
  std::string_view seal(RecordKind kind);

  int blockSize_ = 0;
  std::string bytes_;
};

}  // namespace zl
