#include <string>

#include "console/draw_macro.h"
#include "console/graphics.h"
#include "session/core/session.h"
#include "session/remote/remote_command.h"

namespace zl {

namespace {

// LINE "-" goes on from the last point referenced; a first argument with
// digits is a start x, negative ones (off the screen's left) included.
bool fromLastPoint(const RemoteArgs& a) {
  if (a.count() < 1) return false;
  const std::string& t = a.text[0];
  return t.find('-') != std::string::npos && t.find_first_of("0123456789") == std::string::npos;
}

// The argument counts each drawing command takes; others write an empty line.
bool countFits(RemoteCode code, const RemoteArgs& a) {
  int n = a.count();
  switch (code) {
    case RemoteCode::SetPoint:
    case RemoteCode::ResetPoint:
      return n == 2 || n == 3;
    case RemoteCode::Paint:
      return n >= 2 && n <= 4;
    case RemoteCode::DrawMacro:
      return n >= 1;
    case RemoteCode::Line:
      if (fromLastPoint(a)) return n >= 3 && n <= 5;
      return n >= 5 && n <= 7;
    case RemoteCode::Circle:
      return n >= 3 && n <= 7;
    default:
      return false;
  }
}

std::optional<int> optionalNum(const RemoteArgs& a, int i) {
  if (i > a.count()) return std::nullopt;
  return a.num(i);
}

std::optional<double> optionalValue(const RemoteArgs& a, int i) {
  if (i > a.count()) return std::nullopt;
  return a.value[i - 1];
}

// LINE from `from` to `to`: the colour, then "B" (box) or "BF" (filled box).
void line(Graphics& g, Point from, Point to, const RemoteArgs& a, int colourArg, int boxArg) {
  std::optional<int> colour = optionalNum(a, colourArg);
  if (a.count() < boxArg)
    g.line(from, to, colour);
  else if (a.text[boxArg - 1] == "BF")
    g.fillBox(from, to, colour);
  else
    g.box(from, to, colour);
}

}  // namespace

void drawRemoteCommand(Session& s, RemoteCode code, const RemoteArgs& a) {
  if (!countFits(code, a)) {
    s.con.writeLine();
    return;
  }
  Graphics& g = s.con.screen().graphics();
  if (g.mode() == ScreenMode::Text) return;  // drawing needs a graphics mode
  switch (code) {
    case RemoteCode::SetPoint:
      g.point({a.num(1), a.num(2)}, a.count() == 3 ? a.num(3) : 3);
      break;
    case RemoteCode::ResetPoint:
      g.resetPoint({a.num(1), a.num(2)}, a.count() == 3 ? a.num(3) : 0);
      break;
    case RemoteCode::Paint:
      g.paint({a.num(1), a.num(2)}, optionalNum(a, 3), optionalNum(a, 4));
      break;
    case RemoteCode::DrawMacro:
      runDrawMacro(g, a.text[0]);
      break;
    case RemoteCode::Line:
      if (fromLastPoint(a))
        line(g, g.lastPoint(), {a.num(2), a.num(3)}, a, 4, 5);
      else
        line(g, {a.num(1), a.num(2)}, {a.num(4), a.num(5)}, a, 6, 7);
      break;
    case RemoteCode::Circle:
      g.circle({a.num(1), a.num(2)}, a.num(3), optionalNum(a, 4), optionalValue(a, 5),
               optionalValue(a, 6), optionalValue(a, 7));
      break;
    default:
      break;
  }
}

}  // namespace zl
