// The record layouts byte for byte, the checksum and the field texts.

#include "wmodem/records.h"

#include <gtest/gtest.h>

#include <string>

namespace zl {
namespace {

// Codes are ints so that 254 and 0 can be listed as numbers; a zero byte is appended like the
// others, where a string literal would end at it.
std::string bytes(std::initializer_list<int> codes) {
  std::string s;
  for (int c : codes) s += static_cast<char>(c);
  return s;
}

const std::string kFlag = bytes({254});

// The widths add up to 40 bytes: flag, type 1, direction, three number fields of 5, a name of 20,
// error detection, flag. The number fields are padded on the right, so " 25" goes out as " 25  ".
TEST(WmodemRecords, FileInfoRecordLayout) {
  RecordBuffer buffer;
  const FileInfoRecord fields{.direction = 'S',
                              .blockSize = "00512",
                              .firstBlock = " 25",
                              .blockCount = "17",
                              .fileName = "A-NAME-LONGER-THAN-TWENTY.TXT",
                              .errorDetection = 'Y'};
  const std::string record(buffer.putFileInfoRecord(fields));
  // The name is cut after the T of TWENTY; the Y behind it is the errorDetection field.
  EXPECT_EQ(record, kFlag + bytes({1}) + "S00512 25  17   A-NAME-LONGER-THAN-TY" + kFlag);

  // A second buffer, filled only from the bytes, shows that the fields are read from the record
  // itself. They come back at full width, blanks included.
  RecordBuffer reading;
  reading.store(record);
  const FileInfoRecord read = reading.fileInfoRecord();
  EXPECT_EQ(read, (FileInfoRecord{'S', "00512", " 25  ", "17   ", "A-NAME-LONGER-THAN-T", 'Y'}));
  EXPECT_TRUE(reading.flagByte2Ok(RecordKind::kFileInfo));
}

TEST(WmodemRecords, StatusRecordLayoutCutsTheMessageTo80) {
  RecordBuffer buffer;
  // 87 characters, 7 more than the field holds.
  const std::string longText = std::string(80, 'm') + "cut off";
  const std::string record(buffer.putStatusRecord(ControlWord::kMes, longText));
  EXPECT_EQ(record, kFlag + bytes({2}) + "MES" + std::string(80, 'm') + kFlag);

  const std::string shortRecord(buffer.putStatusRecord(ControlWord::kDon, "ok"));
  // The text field keeps its 80 bytes whatever the message, here 2 + 78, so the closing flag stays
  // at offset 85.
  EXPECT_EQ(shortRecord, kFlag + bytes({2}) + "DONok" + std::string(78, ' ') + kFlag);
  EXPECT_EQ(buffer.statusRecord().controlWord, "DON");
  EXPECT_EQ(withoutTrailingBlanks(buffer.statusRecord().messageText), "ok");
}

TEST(WmodemRecords, DataRecordLayoutAndBlockNumbers) {
  struct Case {
    int blockNumber;
    std::string wire;  // the two number bytes
  };
  // Low byte first: 258 is 1 * 256 + 2 and goes out as 2, 1. 32767 is the largest number two
  // signed bytes hold.
  const Case cases[] = {{1, bytes({1, 0})}, {258, bytes({2, 1})}, {32767, bytes({0xFF, 0x7F})}};
  RecordBuffer buffer(4);
  for (const Case& c : cases) {
    const std::string record(buffer.putDataRecord(c.blockNumber, "\r\n\x1A", 'Y'));
    // Flag, type, two number bytes, 4 data bytes, checksum and flag make 10. The assertion ends
    // the test on a short record, before substr could throw for a start past its end.
    ASSERT_EQ(record.size(), 10u);
    EXPECT_EQ(record.substr(0, 4), kFlag + bytes({3}) + c.wire) << c.blockNumber;
    // Short data are padded with zero bytes; 13, 10 and 26 go out as they are.
    EXPECT_EQ(record.substr(4, 4), std::string("\r\n\x1A\0", 4)) << c.blockNumber;
    EXPECT_EQ(record.substr(9), kFlag);
    EXPECT_EQ(buffer.dataRecord().blockNumber, c.blockNumber);
    EXPECT_EQ(buffer.dataRecord().blockData, std::string("\r\n\x1A\0", 4));
  }
  // The number is signed on the line.
  std::string record(buffer.putDataRecord(1, "abcd", 'Y'));
  // 0xFFFF would be 65535 if read unsigned.
  record[2] = record[3] = '\xFF';
  buffer.store(record);
  EXPECT_EQ(buffer.dataRecord().blockNumber, -1);
}

// With blocks of 128 the data lie at offsets 4 to 131 and the checksum at 132. The sum runs from
// offset 2 to 129, so damage at 130 or 131 goes unnoticed.
TEST(WmodemRecords, ChecksumCoversAllButTheLastTwoDataBytes) {
  RecordBuffer buffer(128);
  buffer.putDataRecord(1, std::string(128, '\x01'), 'Y');
  // Block number bytes 1 and 0, and 126 data bytes of 1.
  EXPECT_EQ(buffer.dataRecord().checksum, 127);

  struct Case {
    const char* name;
    std::size_t offset;
    bool changes;
  };
  const Case cases[] = {
      {"block number low byte", 2, true},    {"block number high byte", 3, true},
      {"first data byte", 4, true},          {"third-last data byte", 129, true},
      {"second-last data byte", 130, false}, {"last data byte", 131, false},
  };
  // 134 is the whole record, 128 data bytes and 6 around them.
  const std::string good(buffer.bytes().substr(0, 134));
  for (const Case& c : cases) {
    std::string damaged = good;
    // 0x55 differs from the 0 or 1 at each of these offsets, so a covered byte must change the
    // sum: the first data byte turns 127 into 211. The checksum byte itself still says 127.
    damaged[c.offset] = '\x55';
    RecordBuffer received(128);
    received.store(damaged);
    EXPECT_EQ(received.checksumMatches('Y'), !c.changes) << c.name;
    // Unchecked, every block passes.
    EXPECT_TRUE(received.checksumMatches('N')) << c.name;
  }
}

TEST(WmodemRecords, WithoutErrorDetectionTheChecksumByteIsLeftAsItIs) {
  RecordBuffer buffer(128);
  buffer.putDataRecord(1, std::string(128, '\x01'), 'Y');
  // A FileInfoRecord overwrites only the first 40 bytes of the shared buffer.
  buffer.putFileInfoRecord({.direction = 'S'});
  // A fresh sum would be 2 + 0 + 126 * 7 = 884, which is 116 in one byte, so a 127 at offset 132
  // can only be left from the first block.
  const std::string unchecked(buffer.putDataRecord(2, std::string(128, '\x07'), 'N'));
  EXPECT_EQ(static_cast<std::uint8_t>(unchecked[132]), 127);
  // The small letter also switches the sum off: the byte already in place is returned.
  EXPECT_EQ(buffer.computeChecksum('n'), 127);
}

// Small blocks make a data record shorter than the other two kinds, 6 bytes at size 0 against 86
// and 40, yet all share one buffer. Sizes 0 and 1 also have fewer than the two data bytes the
// checksum leaves out, and "xy" has to be cut to fit.
TEST(WmodemRecords, EveryLayoutFitsAtAnyBlockSize) {
  for (int blockSize : {0, 1, 2, 80, 3686}) {
    RecordBuffer buffer(blockSize);
    EXPECT_EQ(buffer.putStatusRecord(ControlWord::kCon, "").size(), kStatusLength);
    EXPECT_EQ(buffer.putFileInfoRecord({}).size(), kFileInfoLength);
    EXPECT_EQ(buffer.putDataRecord(1, "xy", 'Y').size(), blockSize + kDataOverhead) << blockSize;
    EXPECT_TRUE(buffer.flagByte2Ok(RecordKind::kData)) << blockSize;
  }
}

TEST(WmodemRecords, NumberFieldsAreReadLeniently) {
  struct Case {
    std::string_view field;
    int value;
  };
  // Leading blanks are skipped and reading stops at the first character that is no digit, so "3X5
  // " gives 3. A field without a leading number gives 0.
  const Case cases[] = {{"00512", 512}, {" 25  ", 25}, {"17   ", 17}, {"00000", 0},
                        {"     ", 0},   {"3X5  ", 3},  {"abc  ", 0}};
  for (const Case& c : cases) EXPECT_EQ(fieldNumber(c.field), c.value) << c.field;
}

TEST(WmodemRecords, TextFields) {
  EXPECT_EQ(fieldText("ab", 5), "ab   ");
  EXPECT_EQ(fieldText("abcdefg", 5), "abcde");
  // The length 12 is given because the literal would otherwise end at its first zero byte. Zero
  // bytes are stripped like blanks, even when the two alternate.
  EXPECT_EQ(withoutTrailingBlanks(std::string_view("NAME.TXT \0 \0", 12)), "NAME.TXT");
  EXPECT_EQ(withoutTrailingBlanks("   "), "");
}

}  // namespace
}  // namespace zl
