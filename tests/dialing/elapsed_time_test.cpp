// Alt-Z: the minutes of the call, and its window.

#include "dialing/elapsed_time.h"

#include <gtest/gtest.h>

#include "support/rig.h"

namespace zl::test {
namespace {

TEST(CallMinutes, CountsWholeMinutesAcrossMidnight) {
  // Only hours and minutes count: 10:59:59 to 11:00:00 is 1, and 08:15:30 to 08:15:00 is 0 rather
  // than nearly a day. An end before the start is taken as the next day, so 23:50 to 00:10 is 20.
  // "--" in place of a time gives 0.
  struct Case {
    const char* start;
    TimeOfDay now;
    int minutes;
  } cases[] = {
      {"--", {12, 0, 0}, 0},        {"10:59:59", {11, 0, 0}, 1}, {"10:00:00", {10, 59, 59}, 59},
      {"23:50:00", {0, 10, 0}, 20}, {"08:15:30", {8, 15, 0}, 0}, {"00:00:00", {23, 59, 0}, 1439},
  };
  for (const Case& c : cases) EXPECT_EQ(callMinutes(c.start, c.now), c.minutes) << c.start;
}

TEST(ElapsedTime, TheWindowCountsFromEachNewDial) {
  Rig rig;
  rig.startClean();
  // An arbitrary position, checked again below: the window must put the cursor back.
  rig.session.con.setCursor(9, 7);
  rig.pressAndRun(scan::kAltZ);
  std::string rule;
  for (int i = 0; i < 38; ++i) rule += "═";
  EXPECT_EQ(rig.row(1), std::string(38, ' ') + "╒" + rule + "╕");
  EXPECT_EQ(rig.row(2), std::string(38, ' ') + "│  Elapsed time this call =  0  min" +
                            std::string(4, ' ') + "│");
  EXPECT_EQ(rig.fg(2, 67), 15);  // the minutes in high intensity
  EXPECT_EQ(rig.charAt(3, 39), 192);
  EXPECT_EQ(rig.charAt(3, 78), 217);
  EXPECT_EQ(rig.cursorRow(), 9);
  EXPECT_EQ(rig.cursorCol(), 7);

  auto dialByHand = [&] {
    rig.pressAndRun(scan::kAltD);
    rig.typeAndRun("m");
    rig.typeAndRun("5551212\r");
  };
  rig.clock.setTimeOfDay({23, 50, 0});
  dialByHand();
  rig.clock.setTimeOfDay({0, 10, 0});
  rig.pressAndRun(scan::kAltZ);
  EXPECT_NE(rig.row(2).find("Elapsed time this call =  20  min"), std::string::npos) << rig.row(2);
  // The second dial starts the count over at 00:10, so 00:13 shows 3; counted from the first dial
  // it would be 23.
  dialByHand();
  rig.clock.setTimeOfDay({0, 13, 0});
  rig.pressAndRun(scan::kAltZ);
  EXPECT_NE(rig.row(2).find("Elapsed time this call =  3  min"), std::string::npos) << rig.row(2);
}

}  // namespace
}  // namespace zl::test
