/*
 * Carries out a drawing macro, a string of letter commands with numbers, starting from the last
 * point of the graphics screen. A MacroReader cuts the text into commands and parameters, and a
 * Turtle turns the moves into lines. Colour, scale and angle sit in the turtle state of the
 * graphics object, where the next move picks them up, so they outlast the macro; the B and N
 * prefixes belong to the Turtle and end with it. Unknown commands and unusable parameters are
 * passed over without an error.
 */
#include "console/draw_macro.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>
#include <optional>

namespace zl {

namespace {

constexpr long long kLimit = 1'000'000'000;  // larger numbers are cut to this

class MacroReader {
 public:
  explicit MacroReader(std::string_view text) : text_(text) {}

  bool done() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == ';')) ++pos_;
    return pos_ >= text_.size();
  }
  // Call it only after done() has returned false: the end of the text is not checked here.
  char command() {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(text_[pos_++])));
  }
  // The next character when it is `c` (case ignored), taken.
  bool take(char c) {
    skipSpaces();
    if (pos_ < text_.size() && std::toupper(static_cast<unsigned char>(text_[pos_])) == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  // A decimal number with an optional sign; empty when there is none. The
  // "=variable;" form is skipped and reads as none (wasVariable()).
  std::optional<long long> number(bool* hadSign = nullptr) {
    variable_ = false;
    skipSpaces();
    if (pos_ < text_.size() && text_[pos_] == '=') {
      skipPast(';');
      variable_ = true;
      return std::nullopt;
    }
    bool negative = false, sign = false;
    if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) {
      negative = text_[pos_] == '-';
      sign = true;
      ++pos_;
    }
    if (hadSign) *hadSign = sign;
    std::size_t digits = pos_;
    long long n = 0;
    // Digits past the limit are still consumed, or they would be read as commands. As n stays at
    // or below kLimit, n * 10 + 9 cannot overflow.
    while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_])))
      n = std::min(kLimit, n * 10 + (text_[pos_++] - '0'));
    if (pos_ == digits) return std::nullopt;
    return negative ? -n : n;
  }
  // Whether the last number() met a "=variable;" parameter.
  bool wasVariable() const { return variable_; }
  void skipPast(char c) {
    std::size_t at = text_.find(c, pos_);
    pos_ = at == std::string_view::npos ? text_.size() : at + 1;
  }

 private:
  void skipSpaces() {
    while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  bool variable_ = false;
};

struct Direction {
  char command;
  int dx, dy;
};
constexpr Direction kDirections[] = {{'U', 0, -1}, {'D', 0, 1}, {'L', -1, 0}, {'R', 1, 0},
                                     {'E', 1, -1}, {'F', 1, 1}, {'G', -1, 1}, {'H', -1, -1}};

class Turtle {
 public:
  explicit Turtle(Graphics& g) : g_(g), state_(g.turtle()) {}

  // Moves the pen by (dx, dy) units, scaled and turned.
  void moveBy(double dx, double dy) {
    // Scale 4 is one pixel per unit. Heights are stretched to square units before the turn and
    // shrunk back after it, so shapes keep their proportions. Up 10 at 90 degrees with a stretch
    // of 1.2: y = -12, so tx = -12 and ty = 0, 12 pixels to the left.
    double scale = state_.scale / 4.0;
    double stretch = 1 / g_.defaultAspect();  // height of a pixel over its width
    double a = state_.angleDegrees * std::numbers::pi / 180;
    double x = dx * scale, y = dy * scale * stretch;
    double tx = x * std::cos(a) + y * std::sin(a);
    double ty = -x * std::sin(a) + y * std::cos(a);
    Point from = g_.lastPoint();
    moveTo({coordinate(from.x + std::round(tx)), coordinate(from.y + std::round(ty / stretch))});
  }
  void moveTo(Point to) {
    Point from = g_.lastPoint();
    if (!noDraw_) g_.line(from, to, state_.colour);
    g_.setLastPoint(returnAfter_ ? from : to);
    // Both prefixes wait until a move uses them, even across other commands: in "BC3R10" the B
    // still applies to the R.
    noDraw_ = returnAfter_ = false;
  }
  void prefixNoDraw() { noDraw_ = true; }
  void prefixReturn() { returnAfter_ = true; }

 private:
  static int coordinate(double v) {
    // The largest number at scale 255 exceeds an int by far, and casting such a double is
    // undefined, so the clamp comes first.
    return static_cast<int>(std::clamp<double>(v, -kLimit, kLimit));
  }

  Graphics& g_;
  TurtleState& state_;
  bool noDraw_ = false;
  bool returnAfter_ = false;
};

}  // namespace

void runDrawMacro(Graphics& g, std::string_view text) {
  if (g.mode() == ScreenMode::Text) return;
  MacroReader in(text);
  Turtle turtle(g);
  TurtleState& state = g.turtle();
  while (!in.done()) {
    char c = in.command();
    const Direction* dir = std::find_if(std::begin(kDirections), std::end(kDirections),
                                        [c](const Direction& d) { return d.command == c; });
    if (dir != std::end(kDirections)) {
      std::optional<long long> n = in.number();
      // A variable drops the whole command, while a missing number means one unit: "U" moves up by
      // one, "U=n;" not at all.
      if (in.wasVariable()) continue;
      long long units = n.value_or(1);
      turtle.moveBy(static_cast<double>(dir->dx * units), static_cast<double>(dir->dy * units));
      continue;
    }
    switch (c) {
      case 'B':
        turtle.prefixNoDraw();
        break;
      case 'N':
        turtle.prefixReturn();
        break;
      case 'M': {
        bool relative = false;
        // Only the sign of x decides: "M+10,5" is relative, and so scaled and turned, while
        // "M10,-5" is absolute.
        std::optional<long long> x = in.number(&relative);
        if (!x || !in.take(',')) break;
        std::optional<long long> y = in.number();
        if (!y) break;
        if (relative)
          turtle.moveBy(static_cast<double>(*x), static_cast<double>(*y));
        else
          turtle.moveTo({static_cast<int>(*x), static_cast<int>(*y)});
        break;
      }
      case 'A':
        // Quarter turns, so A1 is 90 degrees. A and TA set the same angle; the later one replaces
        // the earlier.
        if (std::optional<long long> n = in.number(); n && *n >= 0 && *n <= 3)
          state.angleDegrees = 90.0 * static_cast<double>(*n);
        break;
      case 'T':
        if (!in.take('A')) break;
        if (std::optional<long long> n = in.number(); n && *n >= -360 && *n <= 360)
          state.angleDegrees = static_cast<double>(*n);
        break;
      case 'C':
        if (std::optional<long long> n = in.number(); n && *n >= 0)
          state.colour = static_cast<int>(*n);
        break;
      case 'S':
        if (std::optional<long long> n = in.number(); n && *n >= 1 && *n <= 255)
          state.scale = static_cast<int>(*n);
        break;
      case 'P': {
        std::optional<long long> fill = in.number();
        if (!fill || !in.take(',')) break;
        std::optional<long long> border = in.number();
        if (border) g.paint(g.lastPoint(), static_cast<int>(*fill), static_cast<int>(*border));
        break;
      }
      case 'X':
        // Without a ';' behind it, X skips the rest of the macro.
        in.skipPast(';');
        break;
      default:
        break;  // unknown: skipped
    }
  }
}

}  // namespace zl
