// The rows of the transfer table as texts, the gap a removed row leaves,
// the row a transfer is read from, and the names a host refuses.

#include <gtest/gtest.h>

#include "wmodem/host_names.h"
#include "wmodem/transfer_table.h"

namespace zl {
namespace {

TEST(TransferTable, NumbersAndCountsAsARowKeepsThem) {
  struct Case {
    const char* first;
    const char* last;
    const char* count;
  };
  // The count is last - first + 1, as 7 - 3 + 1 = 5. A last block of 0 is a case of its own and
  // gives 0; 5 - 10 + 1 = -4 is kept as 4.
  const Case cases[] = {
      {"3", "7", "00005"},
      {"5", "0", "00000"},   // to the end of the file
      {"10", "5", "00004"},  // a last block below the first: the count without its sign
      {"1", "99999", "99999"},
  };
  for (const Case& c : cases) EXPECT_EQ(entryCount(c.first, c.last), c.count) << c.first;
  EXPECT_EQ(entryNumber("512"), "00512");
  // A number too long for the field keeps its first five digits, not its last.
  EXPECT_EQ(entryNumber("123456"), "12345");
  EXPECT_EQ(entryName("data.bin"), "data.bin            ");
  EXPECT_EQ(entryName("A-NAME-LONGER-THAN-TWENTY"), "A-NAME-LONGER-THAN-T");
}

TEST(TransferTable, RemovingARowClosesTheGap) {
  // Rows are numbered from 1 and the array from 0, so removing row 2 takes out table[1].
  TransferTable table{"ONE", "TWO", "THREE", "FOUR"};
  EXPECT_EQ(rowsInUse(table), 4);
  removeRow(table, 2);
  EXPECT_EQ(rowsInUse(table), 3);
  EXPECT_EQ(table[0], "ONE");
  EXPECT_EQ(table[1], "THREE");
  EXPECT_EQ(table[2], "FOUR");
  TransferTable full;
  full.fill("ROW");
  EXPECT_EQ(rowsInUse(full), 40);
  // The last of the 40 rows has none behind it to move up, so it must simply become empty.
  removeRow(full, 40);
  EXPECT_EQ(rowsInUse(full), 39);
}

TEST(TransferTable, ARowIsReadByItsColumns) {
  // After the 20 columns of the name come direction, block size, first block, last block, count
  // and error detection. The 00007 is the last block, so the count has to be read from the five
  // columns behind it.
  const TransferRequest r = rowRequest("REPORT.TXT          R01024000030000700005N");
  EXPECT_EQ(r.direction, 'R');
  // The name keeps its padding to 20 columns.
  EXPECT_EQ(r.fileName, "REPORT.TXT          ");
  EXPECT_EQ(r.blockSize, "01024");
  EXPECT_EQ(r.firstBlock, "00003");
  EXPECT_EQ(r.blockCount, "00005");
  EXPECT_EQ(r.errorDetection, 'N');
}

TEST(HostNames, OnlyPlainNamesOfTheDirectoryAreServed) {
  // COM10 and LPT0.TXT only resemble device names, and dots inside a name are allowed.
  const char* served[] = {"DATA.BIN", "README", "A.B.C", "CONFIG.SYS", "COM10", "LPT0.TXT"};
  for (const char* name : served) EXPECT_EQ(nameRefusal(name), std::nullopt) << name;
  // Either slash, a drive, the two dot names and an empty name are refused, and so are device
  // names in any case, with or without an extension.
  const char* refused[] = {"..\\..\\..\\etc\\passwd",
                           "C:\\etc\\passwd",
                           "/etc/passwd",
                           "..\\ESCAPE.TXT",
                           "\\tmp\\ESCAPE.TXT",
                           "SUB/FILE",
                           "C:FILE",
                           "..",
                           ".",
                           "",
                           "CON",
                           "nul.txt",
                           "LPT1",
                           "com3.dat",
                           "CLOCK$"};
  for (const char* name : refused) {
    const auto why = nameRefusal(name);
    ASSERT_TRUE(why) << name;
    // 80 is also the width of a status record's message text, so a reason of this length fits
    // there uncut.
    EXPECT_LE(why->size(), 80u) << *why;
  }
  EXPECT_EQ(nameRefusal("C:\\etc\\passwd"),
            "Refused C:\\etc\\passwd: only files of this directory, no drive.");
}

}  // namespace
}  // namespace zl
