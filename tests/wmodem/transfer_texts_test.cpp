// The texts of a transfer, the receiver's flow control and its list of
// missing blocks.

#include "wmodem/transfer_texts.h"

#include <gtest/gtest.h>

#include "console/cp437.h"
#include "wmodem/flow_control.h"
#include "wmodem/missing_blocks.h"

namespace zl {
namespace {

TEST(WmodemTexts, Statistics) {
  struct Case {
    const char* hms;
    double seconds;
    double bytes;
    int baud;
    const char* elapsedLine;
    const char* rateLine;
  };
  // The first row works out as 10240 / 93 = 110.1 bytes a second, shown as 110, then 110 * 8 = 880
  // baud, and 880 / 1200 = 73.3%, shown as 73.
  const Case cases[] = {
      {"00.01.33", 93, 10240, 1200, "00.01.33 elapsed time for 10240 bytes.",
       "14:33:20 110 bytes/second.  880 Approximate baud rate or 73% of 1200."},
      // Within one tick of the clock: as one second, never a division by 0.
      {"00.00.00", 0, 1300, 9600, "00.00.00 elapsed time for 1300 bytes.",
       "14:33:20 1300 bytes/second.  10400 Approximate baud rate or 108% of 9600."},
  };
  for (const Case& c : cases) {
    // The clock time is passed in as text, which keeps the expected lines independent of when the
    // test runs.
    const Statistics lines = statisticsLines(c.hms, c.seconds, c.bytes, "14:33:20", c.baud);
    EXPECT_EQ(lines.elapsedLine, c.elapsedLine);
    EXPECT_EQ(lines.rateLine, c.rateLine);
  }
}

TEST(WmodemTexts, Descriptions) {
  EXPECT_EQ(transferDescription("Send", "REPORT.TXT", 1, 20, 20, 512, 'Y'),
            "Send REPORT.TXT 1-20 (20 blocks) Blksize=512 Error Detection=Y");
  EXPECT_EQ(fileDescription("11-02-2024", "09:05:01", 20000000, {1986, 3, 7, 12, 0, 0}),
            "4.0 11-02-2024 09:05:01  20000000 bytes long   Last updated 3/7/1986");
  EXPECT_EQ(receivedBlockText(4, 3, 1, 12),
            "Block   Rcvd= 4    Wanted= 3    Missing= 1     Bufr = 12 % Full  ");
  EXPECT_EQ(sendingBlockText(3), cp(" Sending block ═══ 3 ═══   "));
}

TEST(WmodemTexts, CountFieldsKeepAllTheirDigits) {
  // Up to four digits the number gets one leading space and no further padding; 10000 fills five
  // places and gets none, nor does -1.
  const std::pair<std::int64_t, const char*> cases[] = {
      {25, " 25"}, {9999, " 9999"}, {10000, "10000"}, {32767, "32767"}, {-1, "-1"}};
  for (const auto& [n, text] : cases) EXPECT_EQ(numberField(n), text) << n;
}

TEST(WmodemFlowControl, PausesAt80AndGoesOnBelow10) {
  struct Case {
    bool paused;
    int percent;
    std::optional<ControlWord> word;
  };
  // Between the limits no word goes out: 79 does not pause and 10 does not resume. A state already
  // in force is not announced again, as 85 while paused and 9 while running show.
  const Case cases[] = {
      {false, 79, std::nullopt},       {false, 80, ControlWord::kPau}, {true, 85, std::nullopt},
      {true, 10, std::nullopt},        {true, 9, ControlWord::kOka},   {false, 9, std::nullopt},
      {false, 100, ControlWord::kPau},
  };
  for (const Case& c : cases) EXPECT_EQ(flowControlWord(c.paused, c.percent), c.word) << c.percent;
  // The percentage is cut, not rounded: 3277 * 100 / 4096 = 80.005 gives 80, while 3276 comes to
  // 79.98 and gives 79, one byte short of a pause.
  EXPECT_EQ(fillPercent(3277, 4096), 80);
  EXPECT_EQ(fillPercent(3276, 4096), 79);
}

TEST(WmodemMissingBlocks, LastNotedFirstAndKeptUntilStored) {
  MissingBlocks missing;
  missing.note(3);
  missing.note(6);
  missing.note(3);  // noted again: keeps its place
  EXPECT_EQ(missing.count(), 2u);
  EXPECT_EQ(missing.next(), 6);
  // Asked for and lost again: still the next one.
  EXPECT_EQ(missing.next(), 6);
  missing.stored(6);
  EXPECT_EQ(missing.next(), 3);
  missing.stored(3);
  EXPECT_EQ(missing.next(), std::nullopt);
  EXPECT_EQ(missing.count(), 0u);
}

TEST(WmodemMissingBlocks, HoldsAnyNumberOfBlocksOnTheLine) {
  MissingBlocks missing;
  for (int block = 1; block <= 1000; ++block) missing.note(block);
  // Numbers outside the valid range, here 0, -3 and 32768, must leave the list as it was, so the
  // count below is still 1000.
  missing.note(0);
  missing.note(-3);
  missing.note(32768);
  EXPECT_EQ(missing.count(), 1000u);
  for (int block = 1000; block >= 1; --block) {
    // ASSERT ends the test at the first wrong block, so one slip does not report hundreds of
    // failures.
    ASSERT_EQ(missing.next(), block);
    missing.stored(block);
  }
  EXPECT_EQ(missing.count(), 0u);
}

}  // namespace
}  // namespace zl
