#include "console/draw_macro.h"

#include <gtest/gtest.h>

#include "support/pixel_art.h"

namespace zl {
namespace {

Graphics screen(ScreenMode mode = ScreenMode::Colour320) {
  Graphics g;
  g.setMode(mode);
  return g;
}

TEST(DrawMacro, Pictures) {
  struct Case {
    const char* macro;
    std::string_view picture;
    Point pen;
  } cases[] = {
      {"BM1,1R4D3L4U3",
       picture(R"(
........
.33333..
.3...3..
.3...3..
.33333..
........
)"),
       {1, 1}},
      // N draws and comes back; E is up and to the right.
      {"BM1,4 NU3 NR3 E2",
       picture(R"(
........
.3......
.3.3....
.33.....
.3333...
........
)"),
       {3, 2}},
      // S8: two pixels a unit; B moves without drawing.
      {"bm1,1 s8 r2 bd2 l2",
       picture(R"(
........
.33333..
........
........
........
.33333..
)"),
       {1, 5}},
      // Colours, and a move relative to the pen.
      {"BM1,1C2R2C1F2M+1,-2",
       picture(R"(
........
.221..1.
....1.1.
.....1..
........
)"),
       {6, 1}},
      // Unknown letters, X, a "=variable;" parameter and an angle out of
      // range are skipped.
      {"BM1,1 Q XSUB$; U=N; A9 R2 ;  ;D1",
       picture(R"(
........
.333....
...3....
........
)"),
       {3, 2}},
      // Turned a quarter at a time round a square.
      {"BM4,2 A1U2 A2U2 A3U2 A0U2",
       picture(R"(
........
........
..333...
..3.3...
..333...
........
)"),
       {4, 2}},
  };
  for (const Case& c : cases) {
    Graphics g = screen();
    runDrawMacro(g, c.macro);
    EXPECT_EQ(pixelsLike(g, c.picture), c.picture) << c.macro;
    EXPECT_EQ(g.lastPoint(), c.pen) << c.macro;
  }
}

TEST(DrawMacro, TurnsScaleAndMovesEndWhereExpected) {
  struct Case {
    ScreenMode mode;
    const char* macro;
    Point end;
  } cases[] = {
      {ScreenMode::Colour320, "A1U5", {14, 20}},  // 5 up turned left: 5 * 6/5
      {ScreenMode::Colour320, "A1R5", {20, 16}},  // 5 right turned up: 5 * 5/6
      {ScreenMode::Hires640, "A1U5", {8, 20}},    // 5 * 12/5
      {ScreenMode::Hires640, "A3R10", {20, 24}},  // 10 * 5/12, downwards
      {ScreenMode::Colour320, "TA45R4", {23, 18}},
      {ScreenMode::Colour320, "TA-90U5", {26, 20}},
      {ScreenMode::Colour320, "S2R4", {22, 20}},
      {ScreenMode::Colour320, "S8A1M100,50", {100, 50}},     // absolute: as given
      {ScreenMode::Colour320, "S8A1M+5,0", {20, 12}},        // relative: scaled, turned
      {ScreenMode::Colour320, "U", {20, 19}},                // distance 1 by default
      {ScreenMode::Colour320, "S0 TA400 A-1 R1", {21, 20}},  // out of range: kept
      {ScreenMode::Colour320, "M5 R1", {21, 20}},            // M without its y
  };
  for (const Case& c : cases) {
    Graphics g = screen(c.mode);
    g.setLastPoint({20, 20});
    runDrawMacro(g, c.macro);
    EXPECT_EQ(g.lastPoint(), c.end) << c.macro;
  }
}

TEST(DrawMacro, StateLastsUntilTheModeChanges) {
  Graphics g = screen();
  runDrawMacro(g, "C1 S8 A2");
  runDrawMacro(g, "BM10,10 R1");  // two pixels to the left in colour 1
  EXPECT_EQ(g.lastPoint(), (Point{8, 10}));
  EXPECT_EQ(g.pixel(8, 10), 1);
  g.setMode(ScreenMode::Colour320);
  runDrawMacro(g, "BM10,10 R1");
  EXPECT_EQ(g.lastPoint(), (Point{11, 10}));
  EXPECT_EQ(g.pixel(11, 10), 3);
}

TEST(DrawMacro, PaintAtThePen) {
  Graphics g = screen();
  runDrawMacro(g, "C1 BM1,1 R4 D3 L4 U3 BM2,2 P2,1");
  EXPECT_EQ(g.pixel(3, 3), 2);
  EXPECT_EQ(g.pixel(1, 1), 1);
  EXPECT_EQ(g.pixel(0, 0), 0);
}

TEST(DrawMacro, FarMovesAreClippedAndTextModeDrawsNothing) {
  Graphics g = screen();
  runDrawMacro(g, "BM0,5 R999999999999 BM0,0 S255 F999999999");
  EXPECT_EQ(g.pixel(319, 5), 3);
  EXPECT_EQ(g.pixel(0, 0), 3);
  EXPECT_EQ(g.pixel(199, 199), 3);

  Graphics text;
  std::uint64_t before = text.version();
  runDrawMacro(text, "BM1,1R4D3");
  EXPECT_EQ(text.version(), before);
}

}  // namespace
}  // namespace zl
