// The seconds clock across midnight, and the elapsed time text.

#include "session/core/seconds_clock.h"

#include <gtest/gtest.h>

#include "support/rig.h"

namespace zl::test {
namespace {

TEST(SecondsClock, KeepsCountingPastOneMidnightAndDropsBackAfterTheSecond) {
  Rig rig;
  rig.clock.setTimeOfDay({23, 59, 58});
  rig.session.state.startDate = rig.clock.date();
  EXPECT_EQ(secondsClock(rig.session), 86398);
  rig.clock.advance(seconds(5));
  EXPECT_EQ(secondsClock(rig.session), 86403);
  rig.clock.advance(seconds(86400));
  EXPECT_EQ(secondsClock(rig.session), 86403);  // two days on: back by a day
}

TEST(SecondsClock, ElapsedTextSpansMidnightWithoutAJump) {
  Rig rig;
  rig.clock.setTimeOfDay({23, 50, 0});
  rig.session.state.startDate = rig.clock.date();
  rig.session.state.callStartSeconds = secondsClock(rig.session);
  rig.clock.advance(seconds(3909));  // 1 h 5 min 9 s
  EXPECT_EQ(elapsedText(rig.session), "01.05.09 00:55:09 ");
}

TEST(SecondsClock, PauseWaitsForTheClockToReachItsTarget) {
  Rig rig;
  rig.clock.advance(std::chrono::milliseconds(300));  // part way into a second
  double t0 = rig.now();
  pause(rig.session, 2);
  // Whole seconds: the pause ends when the clock has ticked over twice.
  EXPECT_NEAR(rig.now() - t0, 1.7, 0.06);
}

}  // namespace
}  // namespace zl::test
