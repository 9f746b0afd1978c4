#include "console/graphics_view.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "console/graphics_render.h"
#include "support/sixel_terminal.h"
#include "support/vterm_screen.h"

namespace zl {
namespace {

// Drawing steps taken one after another on one screen; `small` when the
// change covers a few cells and must not cost the whole picture.
struct Step {
  const char* what;
  bool small;
  std::function<void(Graphics&)> draw;
};

const std::vector<Step>& steps() {
  // clang-format off
  static const std::vector<Step> kSteps = {
      {"point", true, [](Graphics& g) { g.point({100, 50}, 1); }},
      {"point in the corner", true, [](Graphics& g) { g.point({319, 199}, 2); }},
      {"two points far apart", true, [](Graphics& g) { g.point({3, 3}), g.point({300, 190}); }},
      {"point set again", true, [](Graphics& g) { g.point({100, 50}, 1); }},
      {"point cleared", true, [](Graphics& g) { g.resetPoint({100, 50}); }},
      {"short line", true, [](Graphics& g) { g.line({40, 120}, {60, 125}, 3); }},
      {"diagonal", false, [](Graphics& g) { g.line({0, 0}, {319, 199}, 3); }},
      {"circle", false, [](Graphics& g) { g.circle({160, 100}, 50, 2); }},
      {"paint", false, [](Graphics& g) { g.paint({160, 100}, 1, 2); }},
      {"character", true, [](Graphics& g) { g.drawChar(3, 7, 'A', 14, 1, 40); }},
      {"scroll", false, [](Graphics& g) { g.scrollText(0); }},
      {"palette", false, [](Graphics& g) { g.selectPalette(0); }},
      {"point after the palette", true, [](Graphics& g) { g.point({10, 190}, 3); }},
      {"background", false, [](Graphics& g) { g.setBackground(1); }},
      {"clear", false, [](Graphics& g) { g.clear(); }},
      {"point on the cleared screen", true, [](Graphics& g) { g.point({200, 20}, 3); }},
  };
  // clang-format on
  return kSteps;
}

constexpr std::size_t kSmallChange = 400;  // bytes of output for a few cells

// Plays the steps on a screen of `mode` into `term` through one view, and
// calls `check` after each.
template <class Terminal>
void playSteps(ScreenMode mode, const GraphicsTarget& t, Terminal& term,
               const std::function<void(const Graphics&)>& check) {
  Graphics g;
  g.setMode(mode);
  GraphicsView view;
  std::string out;
  view.update(g, t, out);
  term.feed(out);
  for (const Step& step : steps()) {
    step.draw(g);
    out.clear();
    view.update(g, t, out);
    term.feed(out);
    SCOPED_TRACE(step.what);
    if (step.small) {
      EXPECT_LT(out.size(), kSmallChange);
    }
    check(g);
  }
}

// What the sixel image area shows after each step equals the whole picture
// scaled to it, and nothing outside it is painted.
TEST(GraphicsView, SixelTerminalKeepsShowingTheWholePicture) {
  const GraphicsTarget targets[] = {
      {80, 25, 10, 20, true},
      {101, 40, 6, 13, true, false, false, 480, 325},
  };
  for (const GraphicsTarget& t : targets) {
    for (ScreenMode mode : {ScreenMode::Colour320, ScreenMode::Hires640}) {
      SCOPED_TRACE(std::to_string(t.termCols) + " x " + std::to_string(t.termRows) + " mode " +
                   std::to_string(static_cast<int>(mode)));
      const SixelArea a = sixelArea(t);
      SixelTerminal term(t.termCols, t.termRows, a.cellWidth, a.cellHeight);
      playSteps(mode, t, term, [&](const Graphics& g) {
        int wrong = 0;
        for (int y = 0; y < term.height(); ++y)
          for (int x = 0; x < term.width(); ++x) {
            int ix = x - a.col * a.cellWidth, iy = y - a.row * a.cellHeight;
            bool inside = ix >= 0 && iy >= 0 && ix < a.width && iy < a.height;
            int want = inside ? g.displayColour(g.pixel(ix * g.width() / a.width,
                                                        iy * Graphics::kHeight / a.height))
                              : -1;
            wrong += term.at(x, y) != want;
          }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(term.outside(), 0);
      });
    }
  }
}

// The block picture sent cell by cell ends up as the block picture sent whole.
TEST(GraphicsView, BlockPictureKeepsShowingTheWholePicture) {
  for (bool sextants : {false, true}) {
    SCOPED_TRACE(sextants ? "sextants" : "quadrants");
    GraphicsTarget t{80, 25, 0, 0, false, false, sextants};
    VtermScreen term(t.termRows, t.termCols);
    playSteps(ScreenMode::Colour320, t, term, [&](const Graphics& g) {
      VtermScreen whole(t.termRows, t.termCols);
      std::string all;
      renderGraphics(g, t, all);
      whole.feed(all);
      int wrong = 0;
      for (int r = 0; r < t.termRows; ++r)
        for (int c = 0; c < t.termCols; ++c) {
          VTermScreenCell have = term.cell(r, c), want = whole.cell(r, c);
          // The foreground of a blank cell shows nowhere.
          bool blank = want.chars[0] == 0 || want.chars[0] == U' ';
          wrong += have.chars[0] != want.chars[0] || !vterm_color_is_equal(&have.bg, &want.bg) ||
                   (!blank && !vterm_color_is_equal(&have.fg, &want.fg));
        }
      EXPECT_EQ(wrong, 0);
    });
  }
}

TEST(GraphicsView, NothingChangedNothingSentForgottenSentWhole) {
  GraphicsTarget t{80, 25, 10, 20, true};
  Graphics g;
  g.setMode(ScreenMode::Colour320);
  GraphicsView view;
  std::string first, again, afterForget;
  view.update(g, t, first);
  view.update(g, t, again);
  view.forget();
  view.update(g, t, afterForget);
  EXPECT_EQ(again, "");
  EXPECT_EQ(afterForget, first);
  std::string whole;
  renderGraphics(g, t, whole);
  EXPECT_EQ(first, whole);
}

}  // namespace
}  // namespace zl
