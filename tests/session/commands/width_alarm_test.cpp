// Alt-W: the margin of the width alarm for this run.

#include <gtest/gtest.h>

#include "support/rig.h"

namespace zl::test {
namespace {

// Types a new margin at the Alt-W prompt, with a fresh rig per case so that each starts from 70.
// Only three characters are taken, so "1234" gives 123; "abc" gives 0, and an empty entry keeps
// 70.
TEST(WidthAlarm, TheNewMarginOrTheOldOne) {
  struct Case {
    const char* typed;
    int margin;
  } cases[] = {{"45", 45}, {"0", 0}, {"abc", 0}, {"", 70}, {"1234", 123}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Rig rig;
    rig.startClean();
    rig.press(scan::kAltW);
    rig.typeAndRun(std::string(c.typed) + "\r");
    EXPECT_EQ(rig.session.state.alarmColumn, c.margin);
    EXPECT_EQ(rig.row(1), "═══ Specify Width Alarm ═══");
    EXPECT_EQ(rig.row(2), "Right margin now: 70");
    std::string shown = "New setting: " + std::string(c.typed).substr(0, 3);
    EXPECT_EQ(rig.rowRaw(3).substr(0, shown.size()), shown);
    EXPECT_EQ(rig.row(4), "═══ Proceed ...");
    // The stored setting stays at 70; only the session's alarmColumn changes.
    EXPECT_EQ(rig.session.settings.value(kMarginWidth), "70");
  }
}

}  // namespace
}  // namespace zl::test
