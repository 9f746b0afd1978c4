#include "console/console.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <string>
#include <tuple>
#include <vector>

namespace zl {
namespace {

// Reports no key at any time, so that nothing typed can influence a test.
class NoKeys final : public KeyInput {
 public:
  std::optional<Key> nextKey() override { return std::nullopt; }
  bool hasKey() const override { return false; }
};

// Counts the bells for the tests to compare; tones and stops are ignored.
class CountingSound final : public SoundSink {
 public:
  void bell() override { ++bells; }
  void tone(double, Duration, bool) override {}
  void stop() override {}
  int bells = 0;
};

// Returns from each wait at once, so no test spends real time in it.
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
  // Members are built in the order they are declared, so the four objects passed here exist before
  // the console does.
  Console console{screen, keys, sound, waiter};

  // Row r holds the letter 'A' + r - 1 in column 1.
  void markRows() {
    // Row 1 gets 'A' and row 25 gets 'Y'. After one scroll row 1 reads 'B', which is how the tests
    // below recognise it.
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
  // Pairs of first and last column, both included.
  std::vector<std::pair<int, int>> blankCols;          // on the start row
  std::vector<std::tuple<int, int, char>> cells = {};  // row, col, code
};

// Tab stops are at columns 1, 9, 17 and so on, and a tab blanks the cells it passes: from column 1
// it clears 1-8 and stops at 9. From column 78 the next stop would be 81, so it clears 78-80 and
// goes on at column 1 of the next row.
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

// GoogleTest accepts only letters, digits and underscores here, so other characters become
// underscores. Two case names must still differ after that. The cast matters because isalnum is
// undefined for negative values.
std::string testName(const char* text) {
  std::string n;
  for (char ch : std::string(text)) n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return n;
}

class WriteTextCases : public ConsoleTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(WriteTextCases, CursorAndCells) {
  const WriteCase& c = GetParam();
  // Dots on the start row make it visible which cells a tab has blanked.
  for (int col = 1; col <= 80; ++col) screen.set(c.row, col, Cell{'.', 0x07});
  console.setCursor(c.row, c.col);
  console.writeText(c.text);
  EXPECT_EQ(console.cursorRow(), c.wantRow);
  EXPECT_EQ(console.cursorColumn(), c.wantCol);
  EXPECT_EQ(sound.bells, c.bells);
  // back() needs a text that isn't empty, so each case must write something.
  int blankRow = c.text.back() == '\x0c' ? 1 : c.row;
  for (auto [from, to] : c.blankCols)
    for (int col = from; col <= to; ++col) EXPECT_EQ(console.charAt(blankRow, col), ' ') << col;
  for (auto [row, col, code] : c.cells)
    EXPECT_EQ(console.charAt(row, col), static_cast<unsigned char>(code)) << row << "," << col;
}

INSTANTIATE_TEST_SUITE_P(Console, WriteTextCases, ::testing::ValuesIn(kWrites),
                         [](const auto& info) { return testName(info.param.name); });

// Cursor movements at the last column and on row 25, in 80 and 40 columns.
// Columns of 1 and up count from the left; 0 and below count back from the
// last column (0 is the last). Rows 1-24 hold a marker in column 1, row 25
// holds '.' after its marker; `row25Tail` is what the last six columns of
// row 25 show afterwards.
struct EdgeCase {
  const char* name;
  int row, col;
  std::string text;
  int wantRow, wantCol;
  bool scrolls;  // rows 1-24 moved up one row
  std::string row25Tail;
};

// GoogleTest finds this by its name and prints the case's name in a failure instead of its raw
// bytes.
void PrintTo(const EdgeCase& c, std::ostream* os) {
  *os << c.name;
}

// Both widths are multiples of 8, so tab stops lie equally far from the right edge and one
// expectation serves both. In "tab then glyphs", column 78 of 80 is the start: the tab blanks
// 78-80 and stays at 80, 'a' lands there and 'b' replaces it, leaving "...  b".
const EdgeCase kEdges[] = {
    {"tab at the end of row 25", 25, 0, "\t", 25, 0, false, "..... "},
    {"tab near the end of row 25", 25, -5, "\t", 25, 0, false, "      "},
    {"tabs at the end of row 25", 25, 0, "\t\t\t", 25, 0, false, "..... "},
    {"tab then glyphs at the end of row 25", 25, -2, "\tab", 25, 0, false, "...  b"},
    {"glyphs past the end of row 25", 25, -1, "xyz", 25, 0, false, "....xz"},
    {"right at the end of row 25", 25, 0, "\x1c", 25, 0, false, "......"},
    {"left from column 1 of row 25", 25, 1, "\x1d", 24, 0, false, "......"},
    {"CR on row 25 scrolls rows 1 to 24", 25, 0, "\r", 24, 1, true, "......"},
    {"LF on row 25 scrolls rows 1 to 24", 25, -3, "\n", 24, 1, true, "......"},
    {"tab near the end of row 24", 24, -5, "\t", 24, 0, false, "......"},
    {"tab at the end of row 24 wraps at the next glyph", 24, 0, "\tx", 24, 2, true, "......"},
    {"right at the end of row 24 scrolls", 24, 0, "\x1c", 24, 1, true, "......"},
    {"right after a pending wrap on row 24", 24, 0, "x\x1c", 24, 2, true, "......"},
    {"left after a pending wrap on row 24", 24, 0, "x\x1d", 24, 0, false, "......"},
    {"tab at the end of row 1", 1, 0, "\tx", 2, 2, false, "......"},
};

class EdgeCases : public ConsoleTest,
                  public ::testing::WithParamInterface<std::tuple<EdgeCase, int>> {
 protected:
  // A movement that never ends would spin for good: the alarm turns that
  // into a failure of this test instead of a stalled run. It never fires
  // while the console works.
  void SetUp() override { ::alarm(5); }
  // Cancels the alarm, which would otherwise go off during a later test.
  void TearDown() override { ::alarm(0); }
};

TEST_P(EdgeCases, CursorStaysOnTheScreenAndRow25NeverScrolls) {
  const auto& [c, width] = GetParam();
  // With 80 columns, 0 becomes 80 and -5 becomes 75; with 40 they become 40 and 35.
  auto column = [w = width](int col) { return col > 0 ? col : w + col; };
  // The width comes before the cursor, because changing it sends the cursor back to row 1, column
  // 1.
  console.setWidth(width);
  markRows();
  for (int col = 2; col <= width; ++col) screen.set(25, col, Cell{'.', 0x07});
  console.setCursor(c.row, column(c.col));
  console.writeText(c.text);
  EXPECT_EQ(console.cursorRow(), c.wantRow);
  EXPECT_EQ(console.cursorColumn(), column(c.wantCol));
  EXPECT_EQ(console.charAt(1, 1), c.scrolls ? 'B' : 'A');
  EXPECT_EQ(console.charAt(25, 1), 'Y');
  std::string tail;
  for (int col = width - 5; col <= width; ++col) tail += static_cast<char>(console.charAt(25, col));
  EXPECT_EQ(tail, c.row25Tail);
}

INSTANTIATE_TEST_SUITE_P(Console, EdgeCases,
                         ::testing::Combine(::testing::ValuesIn(kEdges), ::testing::Values(80, 40)),
                         [](const auto& info) {
                           // The width is added because each case runs twice and test names must
                           // be unique.
                           return testName(std::get<0>(info.param).name) + "_" +
                                  std::to_string(std::get<1>(info.param));
                         });

// Positions outside the screen are pulled to the nearest edge: 99,99 becomes the last column of
// row 25, and 0,0 becomes 1,1.
TEST_F(ConsoleTest, SetCursorAndWidthChangesKeepTheCursorOnTheScreen) {
  for (int width : {80, 40}) {
    console.setWidth(width);
    console.setCursor(99, 99);
    EXPECT_EQ(console.cursorRow(), 25);
    EXPECT_EQ(console.cursorColumn(), width);
    console.setCursor(0, 0);
    EXPECT_EQ(console.cursorRow(), 1);
    EXPECT_EQ(console.cursorColumn(), 1);
  }
  // A width change drops a pending wrap: the next glyph lands at row 1,
  // column 1.
  console.setWidth(80);
  console.setCursor(24, 80);
  console.writeText("x");
  console.setWidth(40);
  console.writeText("y");
  EXPECT_EQ(console.charAt(1, 1), 'y');
  EXPECT_EQ(console.cursorRow(), 1);
  EXPECT_EQ(console.cursorColumn(), 2);
  // Starts from the far corner at 40 columns, so that the return to 80 columns and to 1,1 can be
  // seen to come from setMode.
  console.setCursor(25, 40);
  console.setMode(0);
  EXPECT_EQ(console.width(), 80);
  EXPECT_EQ(console.cursorRow(), 1);
  EXPECT_EQ(console.cursorColumn(), 1);
}

TEST_F(ConsoleTest, NewLineOnRow24ScrollsRows1To24Only) {
  markRows();
  console.setColours(7, 1);
  console.setCursor(24, 5);
  console.writeText("\r");
  // After the scroll row r holds the marker of row r + 1, which is 'A' + r.
  for (int r = 1; r <= 23; ++r) EXPECT_EQ(console.charAt(r, 1), 'A' + r) << r;
  EXPECT_EQ(console.charAt(24, 1), ' ');
  EXPECT_EQ(console.attrAt(24, 1), 0x17);  // blanked in the current colours
  EXPECT_EQ(console.charAt(25, 1), 'Y');
  EXPECT_EQ(console.cursorRow(), 24);
  EXPECT_EQ(console.cursorColumn(), 1);
}

// 'p' fills column 80 and leaves a wrap pending; 'q' carries it out. The scroll takes 'p' up to
// row 23 before 'q' is written on row 24.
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
  // From column 2, 79 glyphs end exactly in column 80.
  console.writeText(std::string(79, 's'));
  EXPECT_EQ(console.charAt(25, 80), 's');
  EXPECT_EQ(console.charAt(1, 1), 'A');
  EXPECT_EQ(console.charAt(24, 1), 'X');
}

// A number that isn't negative has a blank where the sign would be, and a blank follows each
// number.
TEST_F(ConsoleTest, WriteNumber) {
  struct {
    double n;
    const char* text;
  } cases[] = {{5, " 5 "}, {-12, "-12 "}, {0, " 0 "}, {2.5, " 2.5 "}};
  for (const auto& c : cases) {
    console.clearScreen();
    console.writeNumber(c.n);
    std::string shown;
    // The cursor stops just after the text, so its column tells how much to read back, trailing
    // blank included.
    for (int col = 1; col < console.cursorColumn(); ++col)
      shown += static_cast<char>(console.charAt(1, col));
    EXPECT_EQ(shown, c.text);
  }
}

TEST_F(ConsoleTest, ClearToEndOfLineUsesTheAttributeUnderTheCursor) {
  console.setColours(14, 1);
  console.setCursor(3, 1);
  console.writeText(std::string(80, '#'));
  // The current colours now differ from those of the line: 2 on 0 would give 0x02, while the cells
  // under the cursor hold 0x1E, 14 on 1.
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
  // Foreground 20 is 16 + 4, where the 16 asks for blink: 0x80 + 0x30 + 4 = 0xB4. Below, nullopt
  // keeps that foreground, so background 5 gives 0x80 + 0x50 + 4 = 0xD4.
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
