#pragma once
// Pixel screen of the graphics modes: 320 x 200 in four colours and
// 640 x 200 in two, with the drawing operations the remote may ask for, in
// the manner of the PC's BASIC (PSET, PRESET, LINE, PAINT, CIRCLE, COLOR).
//
// Pixels hold colour values (0-3 in mode 1, 0-1 in mode 2); displayColour()
// tells which of the sixteen PC colours a value shows. Coordinates outside the
// screen are clipped: nothing is drawn there. In text mode every drawing
// operation does nothing.

#include <cstdint>
#include <optional>
#include <vector>

namespace zl {

enum class ScreenMode : int { Text = 0, Colour320 = 1, Hires640 = 2 };

struct Point {
  int x = 0;
  int y = 0;
  bool operator==(const Point&) const = default;
};

// What the drawing macro language keeps from one string to the next.
struct TurtleState {
  double angleDegrees = 0;    // A n (n * 90) or TA n, counter-clockwise
  std::optional<int> colour;  // C n; the foreground colour when not given
  int scale = 4;              // S n, in quarters of a pixel
};

class Graphics {
 public:
  static constexpr int kHeight = 200;

  ScreenMode mode() const { return mode_; }
  // Selects the mode and clears the pixels; background 0 and palette 1 again.
  // A nonzero colour switch in mode 1 turns the colour burst off: the adapter
  // then shows its third palette, cyan, red and white.
  void setMode(ScreenMode mode, int colourSwitch = 0);
  int width() const { return mode_ == ScreenMode::Hires640 ? 640 : 320; }
  int colourCount() const { return mode_ == ScreenMode::Hires640 ? 2 : 4; }
  // The colour of PSET, LINE, PAINT and CIRCLE when none is given: 3 or 1.
  int foreground() const { return colourCount() - 1; }
  // Circle aspect when none is given: 5/6 in mode 1, 5/12 in mode 2, so that
  // circles come out round on a 4:3 screen.
  double defaultAspect() const;

  // COLOR of mode 1: the PC colour (0-15) that value 0 shows, and the palette
  // of values 1-3 by parity: 0 green, red, brown; 1 cyan, magenta, white.
  void setBackground(int colour);
  void selectPalette(int palette);
  // PC colour (0-15) shown for a pixel value. Mode 2 is black and white.
  int displayColour(int value) const;

  // Colour value of a pixel; 0 outside the screen.
  std::uint8_t pixel(int x, int y) const;
  // The colour values of pixel row y (0-199), width() of them.
  const std::uint8_t* row(int y) const {
    return pixels_.data() + static_cast<std::size_t>(y) * 640;
  }
  void setPixel(int x, int y, int colour);
  // Every pixel to `colour`; the last point goes to the centre.
  void clear(int colour = 0);

  // The "last point referenced", where LINE from "-" and DRAW start.
  Point lastPoint() const { return last_; }
  void setLastPoint(Point p) { last_ = p; }

  void point(Point p, std::optional<int> colour = {});       // PSET
  void resetPoint(Point p, std::optional<int> colour = {});  // PRESET, colour 0
  void line(Point from, Point to, std::optional<int> colour = {});
  void box(Point a, Point b, std::optional<int> colour = {});      // LINE ,B
  void fillBox(Point a, Point b, std::optional<int> colour = {});  // LINE ,BF
  // PAINT: every pixel reachable from `start` in the four directions without
  // crossing the border colour takes the fill colour (border: the fill colour
  // when not given). Nothing when `start` is off the screen or on the border.
  void paint(Point start, std::optional<int> colour = {}, std::optional<int> border = {});
  // CIRCLE: angles in radians from -2 pi to 2 pi, drawn counter-clockwise
  // from start to end; a negative angle also draws the radius to that end.
  // An aspect below 1 shrinks the vertical radius, above 1 the horizontal.
  // Nothing for a negative radius, an angle out of range or an aspect <= 0.
  void circle(Point centre, int radius, std::optional<int> colour = {},
              std::optional<double> start = {}, std::optional<double> end = {},
              std::optional<double> aspect = {});

  TurtleState& turtle() { return turtle_; }

  // Text. Cell (row, col), 1-based, of a screen `columns` wide is 8 pixel
  // rows high and width() / columns pixels wide. Colours are text colours
  // (fg 0-15, bg 0-7), shown in the nearest colours the mode has.
  void drawChar(int row, int col, std::uint8_t code, int fg, int bg, int columns);
  // Text rows 1-24 (pixel rows 0-191) move up one text row; the last is blanked.
  void scrollText(int bg);
  // Cells `fromCol`..`toCol` of `row` blanked in `bg`.
  void clearCells(int row, int fromCol, int toCol, int columns, int bg);

  // Changes whenever a pixel, the palette or the mode changes (for the display).
  std::uint64_t version() const { return version_; }

 private:
  bool drawable() const { return mode_ != ScreenMode::Text; }
  int value(std::optional<int> colour) const {
    return colour.value_or(foreground()) & (colourCount() - 1);
  }
  // The colour value nearest to text colour `colour`, other than `avoid`.
  int nearestValue(int colour, int avoid = -1) const;
  void plotLine(Point from, Point to, int v);
  void fillRect(int x0, int y0, int x1, int y1, int v);

  ScreenMode mode_ = ScreenMode::Text;
  bool burstOff_ = false;
  int background_ = 0;
  int palette_ = 1;
  Point last_{160, 100};
  TurtleState turtle_;
  std::vector<std::uint8_t> pixels_ = std::vector<std::uint8_t>(640 * kHeight, 0);
  // PAINT's work space, kept between fills: a mark for each pixel already
  // filled (all clear between fills) and the stack of seeds to look at.
  std::vector<std::uint8_t> paintClosed_ = std::vector<std::uint8_t>(640 * kHeight, 0);
  std::vector<Point> paintSeeds_;
  std::uint64_t version_ = 0;
};

}  // namespace zl
