/*
 * Replays the back end's bytes into a terminal emulator and compares what it then shows, cell by
 * cell, with the screen model. In the parameterized tests the output callback gathers bytes in
 * `out` and counts its calls in `writes`. flush() passes the gathered bytes to the emulator, so it
 * has to come between a refresh and a look at the screen. The tests at the end do without the
 * emulator: they check the header of the sixel image, the number of writes against a clock, and
 * the choice of terminal kind by name.
 */
#include "console/terminal_backend.h"

#include <gtest/gtest.h>
#include <vterm.h>

#include <random>
#include <string>

#include "console/cp437.h"
#include "support/virtual_clock.h"

namespace zl {

// gtest finds this by argument-dependent lookup, so it has to stand in the namespace of
// TerminalKind and not in the unnamed one below. The texts also become the suffixes of the test
// names, where gtest takes only letters, digits and underscores.
void PrintTo(TerminalKind kind, std::ostream* os) {
  *os << (kind == TerminalKind::Xterm ? "Xterm" : "LinuxConsole");
}

namespace {

using std::chrono::milliseconds;

// Turns a colour number of a text attribute, where blue is 1 and red is 4, into the ANSI number,
// where red is 1 and blue is 4. Bits 0 and 2 change places: 1 becomes 4, 6 becomes 3, and 2 and 5
// stay.
constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// A terminal emulator that reads back what the back end wrote.
class Vterm {
 public:
  Vterm(int rows, int cols) : vt_(vterm_new(rows, cols)) {
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    callbacks_.settermprop = [](VTermProp prop, VTermValue* val, void* self) {
      if (prop == VTERM_PROP_CURSORVISIBLE) static_cast<Vterm*>(self)->cursorVisible = val->boolean;
      return 1;
    };
    // libvterm keeps both pointers, so this object must stay where it is while vt_ lives. The
    // callbacks are set before the reset so that the cursor state the reset establishes is
    // reported as well.
    vterm_screen_set_callbacks(screen_, &callbacks_, this);
    vterm_screen_reset(screen_, 1);
  }
  ~Vterm() { vterm_free(vt_); }

  void feed(std::string_view bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }
  void resize(int rows, int cols) { vterm_set_size(vt_, rows, cols); }
  void reset() { vterm_screen_reset(screen_, 1); }

  VTermScreenCell cell(int row, int col) const {  // 1-based
    VTermScreenCell c;
    vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &c);
    return c;
  }
  // libvterm gives 0 for a cell never written or erased; it is returned as a space so that it
  // compares equal to a blank of the model.
  char32_t glyph(int row, int col) const {
    char32_t ch = cell(row, col).chars[0];
    return ch == 0 ? U' ' : ch;
  }
  // The cast keeps only the low byte of each glyph, so use this for rows that hold plain ASCII.
  std::string text(int row, int cols) const {
    std::string s;
    for (int c = 1; c <= cols; ++c) s += static_cast<char>(glyph(row, c));
    return s;
  }
  // Counted from 0, unlike the rows and columns of cell(), so callers subtract 1 from the model's
  // position.
  VTermPos cursor() const {
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos;
  }
  // A cell's colour may be held as a palette index, an RGB value or the default, so both sides are
  // converted to RGB before they are compared. `shown` is a copy because the conversion works in
  // place.
  bool sameColour(VTermColor shown, int index) const {
    VTermColor want;
    vterm_state_get_palette_color(vterm_obtain_state(vt_), index, &want);
    vterm_screen_convert_color_to_rgb(screen_, &shown);
    vterm_screen_convert_color_to_rgb(screen_, &want);
    return shown.rgb.red == want.rgb.red && shown.rgb.green == want.rgb.green &&
           shown.rgb.blue == want.rgb.blue;
  }

  bool cursorVisible = true;

 private:
  VTerm* vt_;
  VTermScreen* screen_;
  VTermScreenCallbacks callbacks_{};
};

class BackendTest : public ::testing::TestWithParam<TerminalKind> {
 protected:
  BackendTest()
      : backend(model, clock, GetParam(), [this](std::string_view s) {
          out += s;
          ++writes;
        }) {}

  // Hands the output to the terminal; returns how many bytes it was.
  std::size_t flush() {
    std::size_t n = out.size();
    term.feed(out);
    out.clear();
    return n;
  }

  // Compares by `ch` alone, so it suits only models without characters from outside CP437. A
  // failed ASSERT leaves this helper but not the test that called it.
  void expectShowsModel() {
    int left = model.width() == 40 ? 20 : 0;
    for (int r = 1; r <= ScreenModel::kRows; ++r) {
      for (int c = 1; c <= model.width(); ++c) {
        SCOPED_TRACE("row " + std::to_string(r) + " col " + std::to_string(c));
        Cell want = model.at(r, c);
        VTermScreenCell got = term.cell(r, left + c);
        ASSERT_EQ(term.glyph(r, left + c), cp437Glyph(want.ch));
        int fg = attrForeground(want.attr);
        bool linux = GetParam() == TerminalKind::LinuxConsole;
        // Bright colours differ by terminal. Foreground 9 is 1 plus the bright bit, and kAnsi[1]
        // is 4: Xterm must show palette entry 12, the Linux console entry 4 with bold set.
        int fgIndex = kAnsi[fg & 7] + (fg >= 8 && !linux ? 8 : 0);
        ASSERT_TRUE(term.sameColour(got.fg, fgIndex)) << "fg " << fg;
        ASSERT_TRUE(term.sameColour(got.bg, kAnsi[attrBackground(want.attr)]));
        ASSERT_EQ(bool(got.attrs.bold), linux && fg >= 8);
        ASSERT_EQ(bool(got.attrs.blink), attrBlink(want.attr));
      }
    }
    ASSERT_EQ(term.cursorVisible, model.cursorVisible());
    // The position is compared only while the cursor shows; a hidden cursor may stand wherever the
    // last output left it.
    if (model.cursorVisible()) {
      EXPECT_EQ(term.cursor().row, model.cursorRow() - 1);
      EXPECT_EQ(term.cursor().col, left + model.cursorCol() - 1);
    }
  }

  // Members are constructed in this order, so whatever the back end is given, including the `out`
  // and `writes` its callback uses, has to be declared before it.
  ScreenModel model;
  test::VirtualClock clock;
  std::string out;
  int writes = 0;
  TerminalBackend backend;
  Vterm term{25, 80};
};

TEST_P(BackendTest, TerminalShowsTheModelAfterRandomChanges) {
  // The fixed seed repeats the same changes on every run with the same library, so a failing round
  // can be reproduced by its number.
  std::mt19937 rng(20240611);
  auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int round = 0; round < 150; ++round) {
    int ops = pick(1, 40);
    for (int i = 0; i < ops; ++i) {
      auto attr = static_cast<std::uint8_t>(pick(0, 255));
      // Fifteen of the twenty values set a single cell and the other five take one special
      // operation each. The width changes in only one of 200 operations on average, so that many
      // rounds run at each width.
      switch (pick(0, 19)) {
        case 0:
          model.scrollText(attr);
          break;
        case 1: {
          // Drawn on its own first, as it is the lower limit of the last row: from 20, the range
          // ends at 20 to 25 and is never reversed.
          int from = pick(1, 25);
          model.clearRows(from, pick(from, 25), attr);
          break;
        }
        case 2:
          model.moveCursor(pick(1, 25), pick(1, 80));
          break;
        case 3:
          model.showCursor(pick(0, 3) != 0);
          break;
        case 4:
          if (pick(0, 9) == 0) model.setWidth(model.width() == 80 ? 40 : 80, attr);
          break;
        default:
          model.set(pick(1, 25), pick(1, model.width()),
                    Cell{static_cast<std::uint8_t>(pick(0, 255)), attr});
      }
    }
    // Forced, because the virtual clock stands still here and the rate limit would hold an
    // unforced refresh back.
    backend.refresh(true);
    flush();
    SCOPED_TRACE("round " + std::to_string(round));
    ASSERT_NO_FATAL_FAILURE(expectShowsModel());
  }
}

TEST_P(BackendTest, OneChangedCellSendsOnlyAFewBytes) {
  backend.refresh(true);
  flush();
  model.set(12, 34, Cell{'X', 0x1E});
  backend.refresh(true);
  EXPECT_EQ(out.find("\x1b[2J"), std::string::npos);
  // flush() does two things here: it gives the byte count and brings the emulator up to date for
  // the comparison that follows.
  EXPECT_LE(flush(), 30u);
  expectShowsModel();
  // The next cell in the row with the same attribute, so the limit drops from 30 bytes to 12.
  model.set(12, 35, Cell{'Y', 0x1E});
  backend.refresh(true);
  EXPECT_LE(flush(), 12u);
}

TEST_P(BackendTest, NothingChangedSendsNothing) {
  backend.refresh(true);
  flush();
  int before = writes;
  backend.refresh(true);
  // Writing a cell with the value it already has must not count as a change. `writes` counts
  // calls, so even an empty write would fail the test.
  model.set(1, 1, model.at(1, 1));
  backend.refresh(true);
  EXPECT_EQ(writes, before);
}

TEST_P(BackendTest, UnforcedRefreshesAreLimitedToSixtyASecond) {
  backend.refresh(true);
  flush();
  int before = writes;
  for (int i = 0; i < 500; ++i) {  // a burst of received characters
    // The last one, i = 499, falls on row 7, column 20. The remainder by 24 would keep even a
    // longer burst off row 25.
    model.set(1 + i / 80 % 24, 1 + i % 80, Cell{static_cast<std::uint8_t>('a' + i % 26), 0x07});
    backend.refresh(false);
  }
  EXPECT_EQ(writes, before);
  // The first whole millisecond past 1/60 s, which is about 16.7 ms.
  clock.advance(milliseconds(17));
  backend.refresh(false);
  EXPECT_EQ(writes, before + 1);
  model.set(25, 1, Cell{'!', 0x70});
  // The limit runs anew from the refresh just sent, so this one is held back and the forced one
  // after it goes through.
  backend.refresh(false);
  EXPECT_EQ(writes, before + 1);
  backend.refresh(true);
  EXPECT_EQ(writes, before + 2);
  EXPECT_EQ(out.find("\x1b[2J"), std::string::npos);
  flush();
  expectShowsModel();
}

TEST_P(BackendTest, ResizeRedrawsEverything) {
  model.set(3, 3, Cell{'Q', 0x4F});
  backend.refresh(true);
  flush();
  // With the emulator blank, sending only the differences would leave the Q missing, as the model
  // has not changed since it was drawn. Only a full redraw passes.
  term.reset();  // whatever the terminal did with its contents on resizing
  backend.resize({80, 25});
  backend.refresh(true);
  flush();
  expectShowsModel();
}

TEST_P(BackendTest, SmallTerminalShowsWhatItNeeds) {
  backend.refresh(true);
  flush();
  term.resize(20, 64);
  backend.resize({64, 20});
  backend.refresh(true);
  flush();
  EXPECT_EQ(term.text(1, 60), "ZEPH-LINK needs a terminal of at least 80 x 25 (now 64 x 20)");
  EXPECT_FALSE(term.cursorVisible);
  int before = writes;
  // While the notice is up, changes to the model send nothing. The Z must still appear once the
  // terminal is large enough, which the comparison after the second resize checks.
  model.set(1, 1, Cell{'Z', 0x07});
  backend.refresh(true);
  EXPECT_EQ(writes, before);

  term.resize(30, 100);
  backend.resize({100, 30});
  backend.refresh(true);
  flush();
  expectShowsModel();
  EXPECT_EQ(term.text(26, 100), std::string(100, ' '));
}

// Forty columns on a terminal of 80 leave 20 on either side: model column 1 shows at 21 and column
// 40 at 60, so 20 and 61 are the nearest blank ones.
TEST_P(BackendTest, FortyColumnsAreCentred) {
  model.setWidth(40, 0x17);
  model.set(1, 1, Cell{0xC9, 0x1F});
  model.set(1, 40, Cell{0xBB, 0x1F});
  model.moveCursor(2, 5);
  backend.refresh(true);
  flush();
  expectShowsModel();
  EXPECT_EQ(term.glyph(1, 21), U'╔');
  EXPECT_EQ(term.glyph(1, 60), U'╗');
  EXPECT_EQ(term.glyph(1, 20), U' ');
  EXPECT_EQ(term.glyph(1, 61), U' ');
}

TEST_P(BackendTest, GraphicsModeBlanksTheTextAndTextModeBringsItBack) {
  model.set(5, 5, Cell{'G', 0x07});
  backend.refresh(true);
  flush();
  model.graphics().setMode(ScreenMode::Colour320);
  backend.refresh(true);
  flush();
  EXPECT_EQ(term.glyph(5, 5), U' ');
  EXPECT_FALSE(term.cursorVisible);
  model.graphics().setMode(ScreenMode::Text);
  backend.refresh(true);
  flush();
  expectShowsModel();
}

// Characters outside CP437 go out as themselves; a wide one takes its cell
// and the next, and whatever replaces either half is drawn whole.
TEST_P(BackendTest, CharactersOutsideCp437ShowAsThemselvesWideOnesInTwoColumns) {
  model.set(1, 1, Cell{'?', 0x07, U'€'});
  model.set(1, 2, Cell{'?', 0x07, U'日'});
  // kRightHalf holds the second column of the wide character before it, so the x in cell 4 must
  // still land in column 4.
  model.set(1, 3, Cell{' ', 0x07, kRightHalf});
  model.set(1, 4, Cell{'x', 0x07});
  model.set(1, 5, Cell{0x82, 0x07});
  backend.refresh(true);
  flush();
  EXPECT_EQ(term.glyph(1, 1), U'€');
  EXPECT_EQ(term.glyph(1, 2), U'日');
  EXPECT_EQ(term.cell(1, 2).width, 2);
  EXPECT_EQ(term.glyph(1, 4), U'x');
  EXPECT_EQ(term.glyph(1, 5), U'é');
  // Both halves are replaced at once; the euro sign before them and the x after them must come
  // through unharmed.
  model.set(1, 2, Cell{'a', 0x07});
  model.set(1, 3, Cell{'b', 0x07});
  backend.refresh(true);
  flush();
  EXPECT_EQ(term.glyph(1, 2), U'a');
  EXPECT_EQ(term.glyph(1, 3), U'b');
  EXPECT_EQ(term.glyph(1, 4), U'x');
  EXPECT_EQ(term.glyph(1, 1), U'€');
}

// Looking back, the rows show the scrollback and the live rows after it,
// row 25 tells so, and the cursor is hidden; the live screen comes back whole.
TEST_P(BackendTest, ScrollbackViewShowsOldLinesThenTheLiveScreen) {
  for (char c : std::string("ABC")) {
    model.set(1, 1, Cell{static_cast<std::uint8_t>(c), 0x07});
    model.scrollText(0x07);
  }
  model.set(1, 1, Cell{'L', 0x07});
  backend.refresh(true);
  flush();
  // Three lines have scrolled off: A, B and C. An offset of 2 shows the newest two, B and C, and
  // puts live row 1 with its L on row 3; A stays out of view.
  model.setViewOffset(2);
  backend.refresh(true);
  flush();
  EXPECT_EQ(term.glyph(1, 1), U'B');
  EXPECT_EQ(term.glyph(2, 1), U'C');
  EXPECT_EQ(term.glyph(3, 1), U'L');
  EXPECT_EQ(term.text(25, 12), " Scrollback:");
  EXPECT_FALSE(term.cursorVisible);
  model.setViewOffset(0);
  backend.refresh(true);
  flush();
  expectShowsModel();
}

TEST_P(BackendTest, BellIsOneByteOfItsOwn) {
  backend.bell();
  EXPECT_EQ(out, "\a");
}

INSTANTIATE_TEST_SUITE_P(Terminals, BackendTest,
                         ::testing::Values(TerminalKind::Xterm, TerminalKind::LinuxConsole),
                         [](const auto& info) { return ::testing::PrintToString(info.param); });

// The terminal's replies choose the form of the graphics screen and bound
// the sixel image; the image size shows in its raster attributes.
TEST(BackendGraphics, RepliesChooseSixelAndBoundTheImage) {
  ScreenModel model;
  test::VirtualClock clock;
  std::string out;
  TerminalBackend backend(model, clock, TerminalKind::Xterm,
                          [&out](std::string_view s) { out += s; });
  model.graphics().setMode(ScreenMode::Colour320);
  // The picture keeps 4:3 and leaves one text row free. With 25 rows of 20 pixels the height is 24
  // x 20 = 480 and the width 640. A reply limiting it to 480 x 325 gives 325 x 4 / 3 = 433. After
  // the resize that limit holds until the next reply; then 29 x 20 = 580 gives 773.
  struct Step {
    std::string_view reply;  // empty: a resize to 100 x 30 cells of 10 x 20
    bool asks;               // the back end asks for the sixel geometry
    std::string_view image;  // raster attributes of the next picture; empty: blocks
  } steps[] = {
      {"\x1b[?62;1;2c", false, ""},
      {"\x1b[?63;1;4c", true, "1;1;640;480"},  // 80 x 24 cells of 10 x 20
      {"\x1b[?2;0;480;325S", false, "1;1;433;325"},
      {"", true, "1;1;433;325"},
      {"\x1b[?2;0;1000;1000S", false, "1;1;773;580"},
  };
  backend.resize({80, 25, 800, 500});
  for (const Step& step : steps) {
    out.clear();
    if (step.reply.empty())
      backend.resize({100, 30, 1000, 600});
    else
      backend.takeReply(step.reply);
    EXPECT_EQ(out, step.asks ? std::string(kSixelGeometryQuery) : "") << step.image;
    out.clear();
    backend.refresh(true);
    std::size_t raster = out.find("\x1bP0;1;0q\"");
    // The marker is 9 characters long, and the raster attributes run from there to the first '#',
    // which starts a colour. Without a marker the text stays empty, which is what the table
    // expects for blocks.
    std::string image = raster == std::string::npos ? "" : out.substr(raster + 9);
    image = image.substr(0, image.find('#'));
    EXPECT_EQ(image, step.image) << step.image;
  }
}

// A clock whose cheap reading is that of the last poll, as the system's.
class PolledClock final : public Clock {
 public:
  Duration monotonic() const override { return now; }
  Duration atLastPoll() const override { return polled; }
  void notePoll() const override { polled = now; }
  TimeOfDay timeOfDay() const override { return {}; }
  CalendarDate date() const override { return {}; }

  Duration now{};
  // Mutable because notePoll() is const in the interface and still has to record the time.
  mutable Duration polled{};
};

// Unforced refreshes come with every received character: they go by the
// time of the last poll, so that a character costs no clock reading, and
// still show a flood as soon as a poll marks 1/60 s. A forced one (before
// the program blocks) sends what changed at once.
TEST(BackendRefresh, UnforcedRefreshesGoByTheTimeOfTheLastPoll) {
  ScreenModel model;
  PolledClock clock;
  int writes = 0;
  TerminalBackend backend(model, clock, TerminalKind::Xterm, [&](std::string_view) { ++writes; });
  backend.refresh(true);
  model.set(1, 1, Cell{'a', 0x07});
  // Only `now` moves; atLastPoll() still gives 0, so the rate limit sees no time passing.
  clock.now += milliseconds(100);
  backend.refresh(false);
  EXPECT_EQ(writes, 1);  // no poll has marked the time since
  clock.notePoll();
  backend.refresh(false);
  EXPECT_EQ(writes, 2);
  model.set(1, 2, Cell{'b', 0x07});
  clock.now += milliseconds(5);
  clock.notePoll();
  backend.refresh(false);
  EXPECT_EQ(writes, 2);  // 5 ms after the last refresh
  backend.refresh(true);
  EXPECT_EQ(writes, 3);
}

// Of these names only "linux" chooses the Linux console; the others fall to Xterm.
TEST(TerminalKind, FromTerm) {
  EXPECT_EQ(terminalKindFor("linux"), TerminalKind::LinuxConsole);
  EXPECT_EQ(terminalKindFor("xterm-256color"), TerminalKind::Xterm);
  EXPECT_EQ(terminalKindFor("screen"), TerminalKind::Xterm);
  EXPECT_EQ(terminalKindFor(""), TerminalKind::Xterm);
}

}  // namespace
}  // namespace zl
