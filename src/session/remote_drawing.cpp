/*
 * Carries out the remote's drawing commands on the screen's graphics. The argument count is
 * checked first, which is what lets the later code index the arguments directly; then a text mode
 * ends the command without output. Optional arguments that were not sent are passed on as empty or
 * replaced by a fixed value.
 */
#include <string>

#include "console/draw_macro.h"
#include "console/graphics.h"
#include "session/remote_command.h"
#include "session/session.h"

namespace zl {

namespace {

// The argument counts each drawing command takes; others write an empty line.
bool countFits(int command, const RemoteArgs& a) {
  int n = a.count();
  switch (command) {
    case 136:
    case 137:
      return n == 2 || n == 3;
    case 138:
      return n >= 2 && n <= 4;
    case 139:
      return n >= 1;
    case 140:
      // A '-' in the first argument marks the short form, which starts at the last point.
      // drawRemoteCommand() makes the same test, and the two must agree or the wrong arguments
      // would be read.
      if (n >= 1 && a.text[0].find('-') != std::string::npos) return n >= 3 && n <= 5;
      return n >= 5 && n <= 7;
    case 141:
      return n >= 3 && n <= 7;
    default:
      return false;
  }
}

std::optional<int> optionalNum(const RemoteArgs& a, int i) {
  if (i > a.count()) return std::nullopt;
  return a.num(i);
}

// Keeps the fraction, which num() would round away: 0.5 would become 0.
std::optional<double> optionalValue(const RemoteArgs& a, int i) {
  if (i > a.count()) return std::nullopt;
  return a.value[i - 1];
}

// LINE from `from` to `to`: the colour, then "B" (box) or "BF" (filled box).
void line(Graphics& g, Point from, Point to, const RemoteArgs& a, int colourArg, int boxArg) {
  // Any box argument other than exactly "BF" draws the outline.
  std::optional<int> colour = optionalNum(a, colourArg);
  if (a.count() < boxArg)
    g.line(from, to, colour);
  else if (a.text[boxArg - 1] == "BF")
    g.fillBox(from, to, colour);
  else
    g.box(from, to, colour);
}

}  // namespace

void drawRemoteCommand(Session& s, int command, const RemoteArgs& a) {
  if (!countFits(command, a)) {
    s.con.writeLine();
    return;
  }
  Graphics& g = s.con.screen().graphics();
  if (g.mode() == ScreenMode::Text) return;  // drawing needs a graphics mode
  switch (command) {
    case 136:
      g.point({a.num(1), a.num(2)}, a.count() == 3 ? a.num(3) : 3);
      break;
    case 137:
      g.resetPoint({a.num(1), a.num(2)}, a.count() == 3 ? a.num(3) : 0);
      break;
    case 138:
      g.paint({a.num(1), a.num(2)}, optionalNum(a, 3), optionalNum(a, 4));
      break;
    case 139:
      runDrawMacro(g, a.text[0]);
      break;
    case 140:
      // Short form: the end point is in arguments 2 and 3. In the long form it is in 4 and 5, and
      // argument 3, between the two points, is not read.
      if (a.text[0].find('-') != std::string::npos)
        line(g, g.lastPoint(), {a.num(2), a.num(3)}, a, 4, 5);
      else
        line(g, {a.num(1), a.num(2)}, {a.num(4), a.num(5)}, a, 6, 7);
      break;
    case 141:
      g.circle({a.num(1), a.num(2)}, a.num(3), optionalNum(a, 4), optionalValue(a, 5),
               optionalValue(a, 6), optionalValue(a, 7));
      break;
  }
}

}  // namespace zl
