#include "console/console.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace zl {
namespace {

class NoKeys final : public KeyInput {
 public:
  std::optional<Key> nextKey() override { return std::nullopt; }
  bool hasKey() const override { return false; }
};

class CountingSound final : public SoundSink {
 public:
  void bell() override { ++bells; }
  void tone(double, Duration, bool) override {}
  void stop() override {}
  int bells = 0;
};

class NoWait final : public Waiter {
 public:
  void addSource(EventSource&) override {}
  void removeSource(EventSource&) override {}
  void waitInput(std::optional<Duration>, unsigned) override {}
  void sleep(Duration) override {}
};

class ConsoleTest : public ::testing::Test {
 protected:
  ScreenModel screen;
  NoKeys keys;
  CountingSound sound;
  NoWait waiter;
  Console console{screen, keys, sound, waiter};

  // Row r holds the letter 'A' + r - 1 in column 1.
  void markRows() {
    for (int r = 1; r <= ScreenModel::kRows; ++r)
      screen.set(r, 1, Cell{static_cast<std::uint8_t>('A' + r - 1), 0x07});
  }
};

struct WriteCase {
  const char* name;
  int row, col;  // cursor before
  std::string text;
  int wantRow, wantCol;
  int bells;
  std::vector<std::pair<int, int>> blankCols;          // on the start row
  std::vector<std::tuple<int, int, char>> cells = {};  // row, col, code
};

const WriteCase kWrites[] = {
    {"bell at 1,1", 1, 1, "\a", 1, 1, 1, {}},
    {"bell elsewhere", 7, 30, "\a\a", 7, 30, 2, {}},
    {"right at 1,1", 1, 1, "\x1c", 1, 2, 0, {}},
    {"right at the last column", 3, 80, "\x1c", 4, 1, 0, {}},
    {"left at 1,1 stays", 1, 1, "\x1d", 1, 1, 0, {}},
    {"left from column 1 to the row above", 5, 1, "\x1d", 4, 80, 0, {}},
    {"left elsewhere", 5, 10, "\x1d", 5, 9, 0, {}},
    {"CR", 5, 10, "\r", 6, 1, 0, {}},
    {"LF", 5, 10, "\n", 6, 1, 0, {}},
    {"text and new line", 1, 1, "ab\rc", 2, 2, 0, {}, {{1, 1, 'a'}, {1, 2, 'b'}, {2, 1, 'c'}}},
    {"tab from column 1", 1, 1, "\tx", 1, 10, 0, {{1, 8}}, {{1, 9, 'x'}}},
    {"tab from column 8", 1, 8, "\t", 1, 9, 0, {{8, 8}}},
    {"tab from a tab stop", 1, 9, "\t", 1, 17, 0, {{9, 16}}},
    {"tab near the end", 1, 78, "\tz", 2, 2, 0, {{78, 80}}, {{2, 1, 'z'}}},
    {"8, 30 and 31 are glyphs",
     1,
     1,
     "\x08\x1e\x1f",
     1,
     4,
     0,
     {},
     {{1, 1, '\x08'}, {1, 2, '\x1e'}, {1, 3, '\x1f'}}},
    {"wrap past column 80", 1, 79, "abc", 2, 2, 0, {}, {{1, 79, 'a'}, {1, 80, 'b'}, {2, 1, 'c'}}},
    {"a full line and CR make one new line",
     1,
     1,
     std::string(80, 'x') + "\ry",
     2,
     2,
     0,
     {},
     {{1, 80, 'x'}, {2, 1, 'y'}}},
    {"form feed clears", 4, 4, "abc\x0c", 1, 1, 0, {{1, 80}}},
};

class WriteTextCases : public ConsoleTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(WriteTextCases, CursorAndCells) {
  const WriteCase& c = GetParam();
  for (int col = 1; col <= 80; ++col) screen.set(c.row, col, Cell{'.', 0x07});
  console.setCursor(c.row, c.col);
  console.writeText(c.text);
  EXPECT_EQ(console.cursorRow(), c.wantRow);
  EXPECT_EQ(console.cursorColumn(), c.wantCol);
  EXPECT_EQ(sound.bells, c.bells);
  int blankRow = c.text.back() == '\x0c' ? 1 : c.row;
  for (auto [from, to] : c.blankCols)
    for (int col = from; col <= to; ++col) EXPECT_EQ(console.charAt(blankRow, col), ' ') << col;
  for (auto [row, col, code] : c.cells)
    EXPECT_EQ(console.charAt(row, col), static_cast<unsigned char>(code)) << row << "," << col;
}

INSTANTIATE_TEST_SUITE_P(Console, WriteTextCases, ::testing::ValuesIn(kWrites),
                         [](const auto& info) {
                           std::string n;
                           for (char ch : std::string(info.param.name))
                             n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           return n;
                         });

TEST_F(ConsoleTest, NewLineOnRow24ScrollsRows1To24Only) {
  markRows();
  console.setColours(7, 1);
  console.setCursor(24, 5);
  console.writeText("\r");
  for (int r = 1; r <= 23; ++r) EXPECT_EQ(console.charAt(r, 1), 'A' + r) << r;
  EXPECT_EQ(console.charAt(24, 1), ' ');
  EXPECT_EQ(console.attrAt(24, 1), 0x17);  // blanked in the current colours
  EXPECT_EQ(console.charAt(25, 1), 'Y');
  EXPECT_EQ(console.cursorRow(), 24);
  EXPECT_EQ(console.cursorColumn(), 1);
}

TEST_F(ConsoleTest, WritingPastColumn80OnRow24Scrolls) {
  markRows();
  console.setCursor(24, 80);
  console.writeText("pq");
  EXPECT_EQ(console.charAt(23, 80), 'p');
  EXPECT_EQ(console.charAt(24, 1), 'q');
  EXPECT_EQ(console.charAt(1, 1), 'B');
  EXPECT_EQ(console.charAt(25, 1), 'Y');
}

TEST_F(ConsoleTest, Row25NeverScrollsWhenWrittenToItsEnd) {
  markRows();
  console.setCursor(25, 2);
  console.writeText(std::string(79, 's'));
  EXPECT_EQ(console.charAt(25, 80), 's');
  EXPECT_EQ(console.charAt(1, 1), 'A');
  EXPECT_EQ(console.charAt(24, 1), 'X');
}

TEST_F(ConsoleTest, WriteNumber) {
  struct {
    double n;
    const char* text;
  } cases[] = {{5, " 5 "}, {-12, "-12 "}, {0, " 0 "}, {2.5, " 2.5 "}};
  for (const auto& c : cases) {
    console.clearScreen();
    console.writeNumber(c.n);
    std::string shown;
    for (int col = 1; col < console.cursorColumn(); ++col)
      shown += static_cast<char>(console.charAt(1, col));
    EXPECT_EQ(shown, c.text);
  }
}

TEST_F(ConsoleTest, ClearToEndOfLineUsesTheAttributeUnderTheCursor) {
  console.setColours(14, 1);
  console.setCursor(3, 1);
  console.writeText(std::string(80, '#'));
  console.setColours(2, 0);
  console.setCursor(3, 10);
  console.clearToEndOfLine();
  EXPECT_EQ(console.cursorRow(), 3);
  EXPECT_EQ(console.cursorColumn(), 10);
  EXPECT_EQ(console.charAt(3, 9), '#');
  for (int col = 10; col <= 80; ++col) {
    EXPECT_EQ(console.charAt(3, col), ' ') << col;
    EXPECT_EQ(console.attrAt(3, col), 0x1E) << col;
  }
}

TEST_F(ConsoleTest, ColoursWithBlinkAndClearScreen) {
  console.setColours(20, 3);
  console.writeText("b");
  EXPECT_EQ(console.attrAt(1, 1), 0xB4);
  console.setColours(std::nullopt, 5);
  console.clearScreen();
  EXPECT_EQ(console.attrAt(25, 80), 0xD4);
  EXPECT_EQ(console.charAt(1, 1), ' ');
  EXPECT_EQ(console.cursorRow(), 1);
  EXPECT_EQ(console.cursorColumn(), 1);
}

}  // namespace
}  // namespace zl
