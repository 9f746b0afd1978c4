// Looking back through the lines that scrolled off the screen.

#include <gtest/gtest.h>

#include "session/remote/emulations.h"
#include "support/rig.h"

namespace zl::test {
namespace {

std::string numberedLines(int from, int to) {
  std::string text;
  for (int i = from; i <= to; ++i) text += "line " + std::to_string(i) + "\r\n";
  return text;
}

TEST(Scrollback, PagesBackToTheFirstOfThreeHundredLinesWhileTheLineGoesOn) {
  Rig rig;
  rig.startClean();
  rig.receive(numberedLines(1, 300));
  rig.run();
  ASSERT_EQ(rig.row(23), "line 300");

  rig.pressAndRun(scan::kAltI);
  EXPECT_EQ(rig.shownRow(24), "line 277");  // the last line that scrolled off
  EXPECT_NE(rig.shownRow(25).find("Scrollback"), std::string::npos);
  for (int page = 0; page < 12; ++page) rig.pressAndRun(scan::kPgUp);
  EXPECT_EQ(rig.shownRow(1), "line 1");
  rig.pressAndRun(scan::kDown);
  EXPECT_EQ(rig.shownRow(1), "line 2");
  rig.pressAndRun(scan::kUp);
  EXPECT_EQ(rig.shownRow(1), "line 1");

  // What arrives meanwhile goes on to the screen; the view stays.
  rig.receive(numberedLines(301, 305));
  rig.run();
  EXPECT_EQ(rig.shownRow(1), "line 1");
  EXPECT_EQ(rig.row(23), "line 305");

  // Any other key returns to the live screen, and is used up.
  rig.typeAndRun("x");
  EXPECT_EQ(rig.shownRow(23), "line 305");
  EXPECT_EQ(rig.wire.takeSent(), "");
  // Paging down past the end returns too; Shift-PgUp opens the view as Alt-I does.
  rig.pressAndRun(scan::kShiftPgUp);
  EXPECT_EQ(rig.shownRow(24), "line 282");
  rig.pressAndRun(scan::kShiftPgDn);
  EXPECT_EQ(rig.shownRow(23), "line 305");
  rig.typeAndRun("y");
  EXPECT_EQ(rig.wire.takeSent(), "y");
}

TEST(Scrollback, KeepsLinesThatScrollOffTheTopOnly) {
  struct Case {
    const char* what;
    Emulation emulation;
    const char* bytes;
    int kept;
  } cases[] = {
      {"PC: a new line on row 24", Emulation::Pc, "\x1b[24;1Ha\rb\r", 2},
      {"VT102: a line feed on row 24", Emulation::Vt102, "\x1b[24;1Ha\nb\n", 2},
      {"VT102: a region from row 1", Emulation::Vt102, "\x1b[1;5r\x1b[5;1H\n\n\n", 3},
      {"VT102: scroll up", Emulation::Vt102, "\x1b[2S", 2},
      {"VT102: a region below row 1", Emulation::Vt102, "\x1b[2;5r\x1b[5;1H\n\n", 0},
      {"VT102: lines deleted at row 1", Emulation::Vt102, "\x1b[1;1H\x1b[3M", 0},
      {"VT102: the screen cleared", Emulation::Vt102, "\x1b[2J", 0},
      {"ANSI-BBS: a line feed on row 24", Emulation::AnsiBbs, "\x1b[24;1H\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rig rig;
    rig.startClean();
    useEmulation(rig.session, c.emulation);
    rig.receive(c.bytes);
    rig.run();
    EXPECT_EQ(rig.screen.scrollback().size(), c.kept);
  }
}

TEST(Scrollback, NothingToLookBackAtBeeps) {
  Rig rig;
  rig.startClean();
  rig.pressAndRun(scan::kAltI);
  EXPECT_EQ(rig.sound.bells(), 1);
  EXPECT_EQ(rig.screen.viewOffset(), 0);
}

}  // namespace
}  // namespace zl::test
