/*
 * Checks how a Graphics picture becomes terminal output, as block characters or as a sixel image.
 * Block output is fed to an emulated terminal, whose cells are then compared by character and
 * colour. Sixel output, tested when ZL_HAVE_SIXEL is defined, is decoded by libsixel and compared
 * with the picture's pixels. Further tests cover the terminal replies that tell of sixel support
 * and image size, and the placing of the image in the window.
 */
#include "console/graphics_render.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>

#include "console/pc_colours.h"
#include "support/vterm_screen.h"

#ifdef ZL_HAVE_SIXEL
#include <sixel/sixel.h>
#endif

namespace zl {
namespace {

// VTermColor is a union, so its kind is checked before a member is read; -1 matches no palette
// index.
int indexOf(const VTermColor& c) {
  return VTERM_COLOR_IS_INDEXED(&c) ? c.indexed.idx : -1;
}
// A colour of another kind gives a fixed value instead of a read of the wrong union member.
Rgb rgbOf(const VTermColor& c) {
  return VTERM_COLOR_IS_RGB(&c) ? Rgb{c.rgb.red, c.rgb.green, c.rgb.blue} : Rgb{1, 2, 3};
}

std::string render(const Graphics& g, const GraphicsTarget& t) {
  std::string out;
  renderGraphics(g, t, out);
  return out;
}

TEST(DetectSixel, PrimaryDeviceAttributeReplies) {
  // Sixel support is a parameter 4 of its own in a complete primary reply, which starts with '?'
  // and ends in 'c'. Other replies may come before it.
  struct Case {
    std::string_view reply;
    bool sixel;
  } cases[] = {
      {"\x1b[?63;1;2;4;6;9;15;22c", true},  // xterm with sixel
      {"\x1b[?1;2c", false},                // VT100 with advanced video
      {"\x1b[?62;c", false},
      {"\x1b[?4c", true},
      {"\x1b[?64;14;44c", false},  // 14 and 44 are not 4
      {"\x9b?62;4c", true},        // 8-bit CSI
      {"noise\x1b[?62;4;22c", true},
      {"\x1b[?2026;2$y\x1b[?62;4c", true},  // after a mode report
      {"\x1b[?63;1;4", false},              // cut short
      {"\x1b[?6x;4c", false},
      {"\x1b[>41;360;0c", false},  // secondary attributes
      {"garbage", false},
      {"", false},
  };
  // Failures name the case by its index, since the replies hold control characters.
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(detectSixel(cases[i].reply), cases[i].sixel) << "case " << i;
}

TEST(BlockPicture, QuadrantsShowTwoByTwoPixels) {
  Graphics g;
  g.setMode(ScreenMode::Hires640);
  // The first cell gets one white pixel and the second gets three. In the second the single black
  // pixel is therefore the foreground, and the same quadrant character appears with its colours
  // exchanged.
  for (Point p : {Point{0, 0}, Point{3, 0}, Point{2, 1}, Point{3, 1}, Point{639, 199}}) g.point(p);
  VtermScreen term(100, 320);  // a cell for every 2 x 2 pixels
  term.feed(render(g, {320, 100, 0, 0, false, false}));
  // The colour of most of a cell's pixels is its background.
  struct Case {
    int row, col;
    char32_t ch;
    int fg, bg;  // fg -1: not looked at
  } cases[] = {
      {0, 0, U'\u2598', 15, 0},    {0, 1, U'\u2598', 0, 15}, {0, 2, U' ', -1, 0},
      {99, 319, U'\u2597', 15, 0}, {50, 100, U' ', -1, 0},
  };
  for (const Case& c : cases) {
    VTermScreenCell cell = term.cell(c.row, c.col);
    // An empty cell has 0 as its first character and counts as a blank here.
    EXPECT_EQ(cell.chars[0] ? cell.chars[0] : U' ', c.ch) << c.row << "," << c.col;
    if (c.fg >= 0) {
      EXPECT_EQ(indexOf(cell.fg), c.fg) << c.row << "," << c.col;
    }
    EXPECT_EQ(indexOf(cell.bg), c.bg) << c.row << "," << c.col;
  }
}

TEST(BlockPicture, CellTakesItsTwoMostFrequentColours) {
  // A cell of 4 x 4 pixels: cyan on the left; magenta on the right but for
  // one white pixel, which the nearer of the two stands for.
  Graphics g;
  g.setMode(ScreenMode::Colour320);
  // Of the cell's 16 pixels 8 are cyan, 7 magenta and 1 white. Cyan, the most frequent, becomes
  // the background, and the right half block is drawn in magenta over it, white pixel included.
  g.fillBox({0, 0}, {1, 3}, 1);
  g.fillBox({2, 0}, {3, 3}, 2);
  g.point({3, 3}, 3);
  for (bool truecolour : {false, true}) {
    VtermScreen term(50, 80);
    term.feed(render(g, {80, 50, 0, 0, false, truecolour}));
    VTermScreenCell cell = term.cell(0, 0);
    EXPECT_EQ(cell.chars[0], U'\u2590');
    // Cyan is PC colour 3 but index 6 on the terminal, while magenta is 5 in both, so the two
    // branches expect different numbers.
    if (truecolour) {
      EXPECT_EQ(rgbOf(cell.fg), pcColourRgb(5));
      EXPECT_EQ(rgbOf(cell.bg), pcColourRgb(3));
    } else {
      EXPECT_EQ(indexOf(cell.fg), 5);  // magenta is SGR 35
      EXPECT_EQ(indexOf(cell.bg), 6);  // cyan is SGR 46
    }
  }
}

// A line covers 4 of the 16 pixels in a sub-block, and that quarter is enough to show; a lone
// pixel covers 1 of 16 and isn't. The upright line starts at y 8 to stay out of the top row of
// cells, where only the level line is expected.
TEST(BlockPicture, LinesOnePixelThickStayVisible) {
  Graphics g;
  g.setMode(ScreenMode::Hires640);
  g.line({0, 1}, {639, 1});  // a quarter of the top sub-blocks of row 1
  g.line({2, 8}, {2, 199});  // a quarter of the left sub-blocks of column 1
  g.point({400, 100});       // a single pixel is too small
  VtermScreen term(25, 80);  // sub-blocks of 4 x 4 pixels
  term.feed(render(g, {80, 25, 0, 0, false, false}));
  struct Case {
    int row, col;
    char32_t ch;
  } cases[] = {{0, 0, U'\u2580'},
               {0, 79, U'\u2580'},
               {12, 0, U'\u258C'},
               {24, 0, U'\u258C'},
               {12, 50, U' '}};
  for (const Case& c : cases) {
    VTermScreenCell cell = term.cell(c.row, c.col);
    EXPECT_EQ(cell.chars[0] ? cell.chars[0] : U' ', c.ch) << c.row << "," << c.col;
  }
}

TEST(BlockPicture, SextantsShowTwoByThreePixels) {
  Graphics g;
  g.setMode(ScreenMode::Hires640);
  // Sextants are numbered from left to right, then downwards. The first cell has white in 1 and 4.
  // The second is white except at pixels 3,0 and 3,2, its sextants 2 and 6, so black is drawn on
  // white.
  for (Point p : {Point{0, 0}, Point{1, 1}, Point{2, 0}, Point{2, 1}, Point{3, 1}, Point{2, 2}})
    g.point(p);
  VtermScreen term(66, 320);  // the first cell covers pixel rows 0-2
  term.feed(render(g, {320, 66, 0, 0, false, false, true}));
  EXPECT_EQ(term.cell(0, 0).chars[0], U'\U0001FB08');  // sextants 1 and 4 in white
  VTermScreenCell second = term.cell(0, 1);
  EXPECT_EQ(second.chars[0], U'\U0001FB20');  // sextants 2 and 6 in black on white
  EXPECT_EQ(indexOf(second.fg), 0);
  EXPECT_EQ(indexOf(second.bg), 15);
}

// Text mode gives an empty string whether the target has sixel or not.
TEST(RenderGraphics, NothingInTextMode) {
  Graphics g;
  EXPECT_EQ(render(g, {80, 25, 8, 16, true, false}), "");
  EXPECT_EQ(render(g, {80, 25, 8, 16, false, false}), "");
}

TEST(SixelArea, FourByThreeWithinTheWindowAndTheLimitCentred) {
  // The bottom row of the window stays free. In the first case 24 rows of 20 pixels give a height
  // of 480, so the width is 640, or 64 columns, and the image starts at column (80 - 64) / 2 = 8.
  // In the third case 39 usable rows less 24 leave 15, so it starts at row 7.
  struct Case {
    GraphicsTarget target;
    SixelArea area;  // cell width and height, col, row, width, height
  } cases[] = {
      {{80, 25, 10, 20, true}, {10, 20, 8, 0, 640, 480}},
      {{101, 40, 10, 20, true}, {10, 20, 0, 0, 1000, 750}},  // xterm shows 1000 x 1000
      {{101, 40, 10, 20, true, false, false, 800, 480}, {10, 20, 18, 7, 640, 480}},
      {{80, 25, 6, 13, true, false, false, 480, 325}, {6, 13, 5, 0, 416, 312}},
      {{80, 25, 0, 0, true}, {8, 16, 8, 0, 512, 384}},  // cell size unknown
      {{40, 60, 8, 16, true}, {8, 16, 0, 22, 320, 240}},
      {{300, 100, 10, 20, true, false, false, 20000, 20000}, {10, 20, 18, 0, 2640, 1980}},
  };
  for (const Case& c : cases) {
    SixelArea a = sixelArea(c.target);
    EXPECT_EQ((std::array{a.cellWidth, a.cellHeight, a.col, a.row, a.width, a.height}),
              (std::array{c.area.cellWidth, c.area.cellHeight, c.area.col, c.area.row, c.area.width,
                          c.area.height}))
        << c.target.termCols << " x " << c.target.termRows;
  }
}

TEST(SixelGeometry, SuccessfulRepliesGiveTheSize) {
  // A usable reply names item 2, then status 0, then a width and a height that aren't zero.
  struct Case {
    std::string_view reply;
    std::optional<ImageSize> size;
  } cases[] = {
      {"\x1b[?2;0;606;520S", ImageSize{606, 520}},
      {"\x9b?2;0;1000;1000S", ImageSize{1000, 1000}},
      {"\x1b[?2;3;0S", std::nullopt},     // failure
      {"\x1b[?1;0;1024S", std::nullopt},  // colour registers, not geometry
      {"\x1b[?2;0;606S", std::nullopt},
      {"\x1b[?2;0;0;520S", std::nullopt},
      {"\x1b[?63;1;4c", std::nullopt},
  };
  // The first byte is a control character and is left out of the message.
  for (const Case& c : cases) EXPECT_EQ(sixelGeometry(c.reply), c.size) << c.reply.substr(1);
}

#ifdef ZL_HAVE_SIXEL
// The image of a sixel string, decoded by libsixel, as PC colours.
struct Decoded {
  int width = 0, height = 0;
  std::vector<int> colours;
  // Pixels are stored row by row, from the top.
  int at(int x, int y) const { return colours[static_cast<std::size_t>(y) * width + x]; }
};

// The whole picture for `t`, which starts at the image's top left corner.
Decoded decodeSixel(const GraphicsTarget& t, const std::string& out) {
  std::size_t start = out.find("\x1bP");
  SixelArea a = sixelArea(t);
  // Before the image there may be nothing but the cursor move to the area, whose zero-based row
  // and column become one-based.
  EXPECT_EQ(out.substr(0, start),
            "\x1b[" + std::to_string(a.row + 1) + ";" + std::to_string(a.col + 1) + "H");
  // If no image was found, start is npos and substr throws, which ends the test as a failure.
  std::string dcs = out.substr(start);
  sixel_allocator_t* allocator = nullptr;
  sixel_allocator_new(&allocator, nullptr, nullptr, nullptr, nullptr);
  unsigned char* pixels = nullptr;
  unsigned char* palette = nullptr;
  int colours = 0;
  Decoded d;
  SIXELSTATUS status =
      sixel_decode_raw(reinterpret_cast<unsigned char*>(dcs.data()), static_cast<int>(dcs.size()),
                       &pixels, &d.width, &d.height, &palette, &colours, allocator);
  EXPECT_TRUE(SIXEL_SUCCEEDED(status));
  // Sixel gives colours in percent, so decoded values can be slightly off. Each palette entry is
  // therefore mapped to the nearest of the 16 PC colours.
  std::vector<int> nearest(static_cast<std::size_t>(std::max(colours, 0)), 0);
  for (int i = 0; i < colours; ++i) {
    Rgb rgb{palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]};
    for (int c = 1; c < 16; ++c)
      if (colourDistance(rgb, pcColourRgb(c)) < colourDistance(rgb, pcColourRgb(nearest[i])))
        nearest[i] = c;
  }
  for (int i = 0; SIXEL_SUCCEEDED(status) && i < d.width * d.height; ++i)
    d.colours.push_back(nearest.at(pixels[i]));
  // The decoder took both buffers from this allocator, so they go back to it before it is
  // released.
  sixel_allocator_free(allocator, pixels);
  sixel_allocator_free(allocator, palette);
  sixel_allocator_unref(allocator);
  return d;
}

TEST(SixelImage, DecodesBackToTheScreen) {
  struct Case {
    ScreenMode mode;
    GraphicsTarget target;
  } cases[] = {
      {ScreenMode::Colour320, {40, 26, 8, 8, true}},  // last row left free
      {ScreenMode::Hires640, {40, 11, 16, 40, true}},
      {ScreenMode::Colour320, {40, 11, 16, 40, true}},
  };
  for (const Case& c : cases) {
    Graphics g;
    g.setMode(c.mode);
    g.selectPalette(0);
    g.setBackground(1);
    g.fillBox({10, 10}, {100, 50}, 1);
    g.circle({160, 100}, 60, 2);
    g.paint({160, 100}, 3, 2);
    g.line({0, 199}, {319, 0}, 1);
    Decoded d = decodeSixel(c.target, render(g, c.target));
    SixelArea a = sixelArea(c.target);
    // A wrong size ends the test here, because the comparison below scales by the decoded size.
    ASSERT_EQ(d.width, a.width);
    ASSERT_EQ(d.height, a.height);
    // Wrong pixels are counted and reported once, not one failure for each. Image pixel x stands
    // for screen pixel x * g.width() / d.width, rounded down, and y is scaled likewise from 200
    // rows.
    int wrong = 0;
    for (int y = 0; y < d.height; ++y)
      for (int x = 0; x < d.width; ++x)
        if (d.at(x, y) != g.displayColour(g.pixel(x * g.width() / d.width, y * 200 / d.height)))
          ++wrong;
    EXPECT_EQ(wrong, 0) << static_cast<int>(c.mode);
  }
}

TEST(SixelImage, CirclesOfTheDefaultAspectComeOutRound) {
  // Pixels in the 640 mode are half as wide, so radius 180 there spans the same share of the width
  // as 90 in the 320 mode.
  struct Case {
    ScreenMode mode;
    int radius;
    GraphicsTarget target;
  } cases[] = {
      {ScreenMode::Colour320, 90, {80, 25, 10, 20, true}},
      {ScreenMode::Hires640, 180, {80, 25, 10, 20, true}},
      {ScreenMode::Colour320, 90, {80, 25, 6, 13, true, false, false, 480, 325}},
      {ScreenMode::Hires640, 180, {101, 40, 10, 20, true}},
  };
  for (const Case& c : cases) {
    Graphics g;
    g.setMode(c.mode);
    g.circle({g.width() / 2, 100}, c.radius);
    Decoded d = decodeSixel(c.target, render(g, c.target));
    // The bounds start inside out, so the first lit pixel sets all four.
    int left = d.width, right = -1, top = d.height, bottom = -1;
    for (int y = 0; y < d.height; ++y)
      for (int x = 0; x < d.width; ++x)
        if (d.at(x, y) != 0) {
          left = std::min(left, x);
          right = std::max(right, x);
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
    int across = right - left + 1, down = bottom - top + 1;
    // Allows a difference of about 2 percent: a circle 362 pixels across may be 7 pixels off in
    // height.
    EXPECT_NEAR(across, down, across / 50) << static_cast<int>(c.mode) << " " << c.target.termCols;
  }
}
#endif

}  // namespace
}  // namespace zl
