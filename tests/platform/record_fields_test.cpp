/*
 * Checks fixed-width fields inside a record string: 16-bit integers and blank-filled texts, found
 * by their offset. Writes replace bytes in place, and the characters around each field show that
 * nothing else moves.
 */
#include "platform/record_fields.h"

#include <gtest/gtest.h>

namespace zl {
namespace {

TEST(RecordFields, SixteenBitIntegersLowByteFirst) {
  struct Case {
    int value;
    std::string bytes;
    int readBack;
  };
  // Bytes that include a zero need the explicit length, or the string would end there. 300 is 1 *
  // 256 + 44, stored as 2c 01.
  const Case cases[] = {
      {0, std::string("\0\0", 2), 0},
      {14, std::string("\x0e\0", 2), 14},
      {300, "\x2c\x01", 300},
      {-1, "\xff\xff", -1},
      {-32768, std::string("\0\x80", 2), -32768},
      {32767, "\xff\x7f", 32767},
      {65536 + 5, std::string("\x05\0", 2), 5},  // only the low 16 bits are stored
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    std::string record = "ab??cd";
    writeInt16(record, 2, c.value);
    EXPECT_EQ(record, "ab" + c.bytes + "cd");
    EXPECT_EQ(readInt16(record, 2), c.readBack);
  }
  EXPECT_EQ(readInt16("\x01", 0), 0) << "a field past the end reads as 0";
}

TEST(RecordFields, TextsAreBlankFilledAndCutAtTheirEnd) {
  std::string record = "[......]";
  putLeft(record, 1, 6, "ab");
  EXPECT_EQ(record, "[ab    ]");
  putRight(record, 1, 6, "ab");
  EXPECT_EQ(record, "[    ab]");
  // Even a right-aligned text loses its end when too long, not its start.
  putRight(record, 1, 6, "abcdefgh");
  EXPECT_EQ(record, "[abcdef]");
  putLeft(record, 1, 6, "");
  EXPECT_EQ(record, "[      ]");
  // Only three characters remain from offset 5, and offset 9 lies past the end of the eight, which
  // gives an empty text and no error.
  EXPECT_EQ(fieldText(record, 5, 6), "  ]");
  EXPECT_EQ(fieldText(record, 9, 6), "");
}

}  // namespace
}  // namespace zl
