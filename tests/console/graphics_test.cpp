#include "console/graphics.h"

#include <gtest/gtest.h>

#include <array>
#include <numbers>
#include <set>

#include "console/font8x8.h"
#include "support/pixel_art.h"

namespace zl {
namespace {

Graphics screen(ScreenMode mode = ScreenMode::Colour320) {
  Graphics g;
  g.setMode(mode);
  return g;
}

// The smallest box around the set pixels: {left, top, right, bottom}.
std::array<int, 4> bounds(const Graphics& g) {
  std::array<int, 4> b{g.width(), Graphics::kHeight, -1, -1};
  for (int y = 0; y < Graphics::kHeight; ++y)
    for (int x = 0; x < g.width(); ++x)
      if (g.pixel(x, y))
        b = {std::min(b[0], x), std::min(b[1], y), std::max(b[2], x), std::max(b[3], y)};
  return b;
}

TEST(GraphicsPoints, DefaultColoursMaskingAndClipping) {
  struct Case {
    ScreenMode mode;
    bool reset;
    std::optional<int> colour;
    int expected;
  } cases[] = {
      {ScreenMode::Colour320, false, {}, 3}, {ScreenMode::Hires640, false, {}, 1},
      {ScreenMode::Colour320, false, 1, 1},  {ScreenMode::Colour320, false, 5, 1},
      {ScreenMode::Hires640, false, 3, 1},   {ScreenMode::Hires640, false, 2, 0},
      {ScreenMode::Colour320, true, {}, 0},  {ScreenMode::Colour320, true, 1, 1},
  };
  for (const Case& c : cases) {
    Graphics g = screen(c.mode);
    g.fillBox({0, 0}, {9, 9}, c.expected == 1 ? 2 : 1);  // anything but the expected
    Point p{4, 5};
    c.reset ? g.resetPoint(p, c.colour) : g.point(p, c.colour);
    EXPECT_EQ(g.pixel(4, 5), c.expected) << static_cast<int>(c.mode) << " " << c.reset;
    EXPECT_EQ(g.lastPoint(), p);
  }
  Graphics g = screen();
  for (Point p : {Point{-1, 0}, Point{320, 0}, Point{0, 200}, Point{5, -3}}) {
    g.point(p);
    EXPECT_EQ(g.lastPoint(), p);
  }
  EXPECT_EQ(bounds(g)[2], -1) << "nothing drawn off the screen";
}

TEST(GraphicsPoints, NothingIsDrawnInTextMode) {
  Graphics g;
  std::uint64_t before = g.version();
  g.point({1, 1});
  g.line({0, 0}, {9, 9});
  g.fillBox({0, 0}, {5, 5});
  g.circle({50, 50}, 10);
  g.paint({3, 3});
  g.drawChar(1, 1, 'A', 7, 0, 80);
  EXPECT_EQ(g.version(), before);
  EXPECT_EQ(bounds(g)[2], -1);
}

TEST(GraphicsLine, StepsOnePixelAlongTheLongerAxis) {
  Graphics g = screen();
  g.line({1, 1}, {6, 3}, 2);
  std::string_view expected = picture(R"(
........
.22.....
...22...
.....22.
........
)");
  EXPECT_EQ(pixelsLike(g, expected), expected);
  EXPECT_EQ(g.lastPoint(), (Point{6, 3}));
}

TEST(GraphicsLine, FarEndsAreClippedOnTheSamePath) {
  Graphics g = screen();
  g.line({-10, -10}, {3, 3});
  g.line({-1000000000, 7}, {1000000000, 7}, 1);
  std::string_view expected = picture(R"(
3.....
.3....
..3...
...3..
......
......
......
111111
)");
  EXPECT_EQ(pixelsLike(g, expected), expected);
  EXPECT_EQ(g.pixel(319, 7), 1);
  EXPECT_EQ((bounds(g)), (std::array<int, 4>{0, 0, 319, 7}));
  g.line({-5, 300}, {400, 250});  // entirely off the screen
  EXPECT_EQ((bounds(g)), (std::array<int, 4>{0, 0, 319, 7}));

  // Ends as far as an int goes keep the line's direction: slope 1/2.
  g = screen();
  g.line({0, 0}, {2000000000, 1000000000}, 1);
  EXPECT_EQ((bounds(g)), (std::array<int, 4>{0, 0, 319, 160}));
  EXPECT_EQ(g.pixel(300, 150), 1);
  g.line({-2147483647, 199}, {2147483647, 199}, 2);
  EXPECT_EQ(g.pixel(0, 199), 2);
  EXPECT_EQ(g.pixel(319, 199), 2);
}

TEST(GraphicsBox, OutlineAndFilledFromEitherCorner) {
  Graphics g = screen();
  g.box({1, 1}, {5, 3});
  std::string_view outline = picture(R"(
.......
.33333.
.3...3.
.33333.
.......
)");
  EXPECT_EQ(pixelsLike(g, outline), outline);
  EXPECT_EQ(g.lastPoint(), (Point{5, 3}));

  g = screen();
  g.fillBox({5, 3}, {1, 1}, 1);
  g.fillBox({-5, -5}, {1, 0}, 2);
  std::string_view filled = picture(R"(
22.....
.11111.
.11111.
.11111.
.......
)");
  EXPECT_EQ(pixelsLike(g, filled), filled);
}

TEST(GraphicsCircle, RoundCircleAndArcWithRadiusLines) {
  Graphics g = screen();
  g.circle({4, 4}, 3, {}, {}, {}, 1.0);
  std::string_view round = picture(R"(
.........
...333...
..3...3..
.3.....3.
.3.....3.
.3.....3.
..3...3..
...333...
.........
)");
  EXPECT_EQ(pixelsLike(g, round), round);
  EXPECT_EQ(g.lastPoint(), (Point{4, 4}));

  // From a little before 90 degrees to a little past 180, both ends negative:
  // the upper left quarter and the radii to its ends.
  g = screen();
  g.circle({4, 4}, 3, 2, -1.5, -3.2, 1.0);
  std::string_view arc = picture(R"(
.........
...22....
..2.2....
.2..2....
.2222....
.........
)");
  EXPECT_EQ(pixelsLike(g, arc), arc);
}

TEST(GraphicsCircle, AspectSetsTheRadii) {
  struct Case {
    ScreenMode mode;
    int radius;
    std::optional<double> aspect;
    int halfWidth, halfHeight;
  } cases[] = {
      {ScreenMode::Colour320, 6, {}, 6, 5},   // 5/6
      {ScreenMode::Hires640, 12, {}, 12, 5},  // 5/12
      {ScreenMode::Colour320, 4, 2.0, 2, 4},  // above 1 the radius is vertical
      {ScreenMode::Colour320, 10, 0.5, 10, 5}, {ScreenMode::Colour320, 0, {}, 0, 0},  // a point
  };
  for (const Case& c : cases) {
    Graphics g = screen(c.mode);
    g.circle({50, 50}, c.radius, {}, {}, {}, c.aspect);
    EXPECT_EQ(bounds(g), (std::array<int, 4>{50 - c.halfWidth, 50 - c.halfHeight, 50 + c.halfWidth,
                                             50 + c.halfHeight}))
        << c.radius;
  }
}

// The outline has no gaps a four-connected PAINT could leak through, for
// every radius and aspect: where x steps hand over to y steps too.
TEST(GraphicsCircle, OutlineHoldsAPaintInside) {
  for (ScreenMode mode : {ScreenMode::Colour320, ScreenMode::Hires640})
    for (double aspect : {0.0, 1.0, 0.2, 3.0})
      for (int radius = 2; radius <= 60; ++radius) {
        Graphics g = screen(mode);
        std::optional<double> a = aspect > 0 ? std::optional(aspect) : std::nullopt;
        g.circle({g.width() / 2, 100}, radius, 1, {}, {}, a);
        g.paint({g.width() / 2, 100}, 1, 1);
        ASSERT_EQ(g.pixel(0, 0), 0)
            << "mode " << static_cast<int>(mode) << " aspect " << aspect << " radius " << radius;
      }
}

TEST(GraphicsCircle, HugeAndInvalidCircles) {
  Graphics g = screen();
  g.circle({160, 100}, 1000000000);  // the outline is far outside
  EXPECT_EQ(bounds(g)[2], -1);
  g.circle({-1000000, 100}, 1000100, 1, {}, {}, 1.0);  // its right edge passes x = 100
  EXPECT_EQ(g.pixel(100, 100), 1);
  EXPECT_EQ(g.pixel(101, 100), 0);

  g = screen();
  const double tooFar = 2 * std::numbers::pi + 0.1;
  g.circle({50, 50}, 5, {}, tooFar);
  g.circle({50, 50}, 5, {}, 0.0, -tooFar);
  g.circle({50, 50}, 5, {}, {}, {}, 0.0);
  g.circle({50, 50}, 5, {}, {}, {}, -1.0);
  g.circle({50, 50}, -5);
  EXPECT_EQ(bounds(g)[2], -1);
}

TEST(GraphicsPaint, FillsInsideABorder) {
  Graphics g = screen();
  g.box({1, 1}, {6, 4}, 1);
  g.paint({3, 2}, 2, 1);
  std::string_view expected = picture(R"(
........
.111111.
.122221.
.122221.
.111111.
........
)");
  EXPECT_EQ(pixelsLike(g, expected), expected);
  EXPECT_EQ(g.lastPoint(), (Point{3, 2}));
  EXPECT_EQ(g.pixel(100, 100), 0) << "outside stays";
  // A second fill of the same area is not held up by what the first one left.
  g.paint({4, 3}, 3, 1);
  EXPECT_EQ(g.pixel(2, 2), 3);
  EXPECT_EQ(g.pixel(5, 3), 3);
}

TEST(GraphicsPaint, ReachesEveryArmOfAConcaveShape) {
  // Down the left arm, along the bottom, up the middle, over the top and down
  // the right arm; the stray pixel of the fill colour does not stop it.
  Graphics g = screen();
  drawArt(g, picture(R"(
..........
.11111111.
.1..1...1.
.1..1.2.1.
.1..1.1.1.
.1....1.1.
.11111111.
)"));
  g.paint({2, 2}, 2, 1);
  std::string_view expected = picture(R"(
..........
.11111111.
.12212221.
.12212221.
.12212121.
.12222121.
.11111111.
..........
)");
  EXPECT_EQ(pixelsLike(g, expected), expected);
}

TEST(GraphicsPaint, ABorderWithAGapLeaks) {
  Graphics g = screen();
  g.box({1, 1}, {6, 4}, 1);
  g.resetPoint({3, 1});
  g.paint({3, 2}, 2, 1);
  EXPECT_EQ(g.pixel(0, 0), 2);
  EXPECT_EQ(g.pixel(319, 199), 2);
  EXPECT_EQ(g.pixel(1, 1), 1);
}

TEST(GraphicsPaint, DefaultBorderStartOnBorderAndOffScreen) {
  Graphics g = screen();
  g.box({1, 1}, {4, 4});  // colour 3
  g.paint({2, 2});        // fill 3, border 3
  EXPECT_EQ(g.pixel(2, 2), 3);
  EXPECT_EQ(g.pixel(3, 3), 3);
  EXPECT_EQ(g.pixel(5, 5), 0);

  g = screen();
  g.box({1, 1}, {4, 4}, 1);
  std::uint64_t before = g.version();
  g.paint({1, 1}, 2, 1);    // on the border
  g.paint({-1, 50}, 2, 1);  // off the screen
  g.paint({5, 200}, 2, 1);
  EXPECT_EQ(g.version(), before);
}

TEST(GraphicsPalette, DisplayColours) {
  struct Case {
    ScreenMode mode;
    int colourSwitch, palette, background;
    std::array<int, 4> shown;
  } cases[] = {
      {ScreenMode::Colour320, 0, 1, 0, {0, 3, 5, 7}},  // cyan, magenta, white
      {ScreenMode::Colour320, 0, 0, 0, {0, 2, 4, 6}},  // green, red, brown
      {ScreenMode::Colour320, 0, 3, 9, {9, 3, 5, 7}},  // palette by parity
      {ScreenMode::Colour320, 1, 0, 1, {1, 3, 4, 7}},  // burst off
      {ScreenMode::Hires640, 0, 1, 0, {0, 15, 0, 15}},
  };
  for (const Case& c : cases) {
    Graphics g;
    g.setMode(c.mode, c.colourSwitch);
    g.selectPalette(c.palette);
    if (c.mode == ScreenMode::Colour320) g.setBackground(c.background);
    for (int v = 0; v < 4; ++v) EXPECT_EQ(g.displayColour(v), c.shown[v]) << c.palette << v;
  }
  Graphics g = screen();
  g.selectPalette(0);
  g.setBackground(4);
  g.setMode(ScreenMode::Colour320);
  EXPECT_EQ(g.displayColour(0), 0) << "a mode change resets the colours";
  EXPECT_EQ(g.displayColour(1), 3);
}

TEST(GraphicsText, GlyphsInCells) {
  Graphics g = screen(ScreenMode::Hires640);
  g.drawChar(2, 3, 'A', 7, 0, 80);  // cell at x 16, y 8
  g.drawChar(1, 1, 201, 7, 0, 80);  // double corner down and right
  g.drawChar(1, 2, 182, 7, 0, 80);  // double vertical, single arm to the left
  std::string_view expected = picture(R"(
..........1..1..........
..........1..1..........
..111111..1..1..........
..1.....111..1..........
..1.....111..1..........
..1..111..1..1..........
..1..1....1..1..........
..1..1....1..1..........
..................11....
.................1111...
................11..11..
................11..11..
................111111..
................11..11..
................11..11..
........................
)");
  EXPECT_EQ(pixelsLike(g, expected), expected);
}

TEST(GraphicsText, ColoursAndCellWidths) {
  Graphics g = screen();            // 40 columns of 8 pixels
  g.drawChar(1, 1, 219, 4, 0, 40);  // red on black: magenta is the nearest visible
  EXPECT_EQ(g.pixel(0, 0), 2);
  g.drawChar(1, 2, ' ', 7, 7, 40);  // white on white stays as asked
  EXPECT_EQ(g.pixel(8, 0), 3);

  g = screen(ScreenMode::Hires640);
  g.drawChar(1, 1, 219, 7, 0, 40);  // 40 columns: cells 16 pixels wide
  EXPECT_EQ(g.pixel(15, 7), 1);
  EXPECT_EQ(g.pixel(16, 7), 0);
  g.drawChar(1, 1, 219, 1, 0, 80);  // blue on black: white, the only other colour
  EXPECT_EQ(g.pixel(0, 0), 1);
  g.drawChar(26, 1, 219, 7, 0, 80);  // outside the screen
  g.drawChar(1, 81, 219, 7, 0, 80);
  EXPECT_EQ(bounds(g), (std::array<int, 4>{0, 0, 15, 7}));
}

TEST(GraphicsText, ScrollAndClearCells) {
  Graphics g = screen(ScreenMode::Hires640);
  g.drawChar(2, 1, 219, 7, 0, 80);
  g.drawChar(25, 1, 219, 7, 0, 80);  // the status row does not scroll
  g.scrollText(0);
  EXPECT_EQ(g.pixel(0, 0), 1);
  EXPECT_EQ(g.pixel(0, 8), 0);
  EXPECT_EQ(g.pixel(0, 192), 1);
  g.clearCells(1, 1, 1, 80, 0);
  g.clearCells(25, -3, 200, 80, 0);
  EXPECT_EQ(bounds(g)[2], -1);
}

TEST(Font8x8, EveryCodeHasItsOwnGlyph) {
  std::set<Glyph8x8> seen;
  for (int code = 0; code < 256; ++code) {
    const Glyph8x8& glyph = glyph8x8(static_cast<std::uint8_t>(code));
    bool blank = glyph == Glyph8x8{};
    bool shouldBeBlank = code == 0 || code == 32 || code == 255;
    EXPECT_EQ(blank, shouldBeBlank) << code;
    if (!blank) {
      EXPECT_TRUE(seen.insert(glyph).second) << "glyph of " << code << " repeats";
    }
  }
}

TEST(GraphicsVersion, ChangesWithPixelsAndPalette) {
  Graphics g = screen();
  std::uint64_t v = g.version();
  g.point({1, 1});
  EXPECT_GT(g.version(), v);
  v = g.version();
  g.point({1, 1});  // the same value again
  EXPECT_EQ(g.version(), v);
  g.selectPalette(0);
  EXPECT_GT(g.version(), v);
}

}  // namespace
}  // namespace zl
