// Sound off silences at once what the remote's background music queued.

#include <gtest/gtest.h>

#include "support/rig.h"

namespace zl::test {
namespace {

TEST(SoundOff, SilencesQueuedBackgroundMusicAndOnlyWhenSwitchedOff) {
  Rig rig;
  rig.startClean();
  rig.receive("\x1b[MBT120L4CDEF\x0e");
  rig.run();
  std::size_t queued = rig.sound.events.size();
  ASSERT_GE(rig.sound.tones().size(), 4u);
  EXPECT_TRUE(rig.sound.stops.empty());

  rig.pressAndRun(scan::kAltO);  // off: silenced before its own pause
  ASSERT_EQ(rig.sound.stops.size(), 1u);
  EXPECT_EQ(rig.sound.stops[0].after, queued);

  rig.pressAndRun(scan::kAltO);  // on again: a beep, nothing silenced
  EXPECT_EQ(rig.sound.stops.size(), 1u);
  EXPECT_EQ(rig.sound.bells(), 1);
}

}  // namespace
}  // namespace zl::test
