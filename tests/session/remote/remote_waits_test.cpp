// What the remote can make the program wait for (its tones and music, a
// typed line) never takes the keyboard from the user.

#include <gtest/gtest.h>

#include <algorithm>

#include "console/control_codes.h"
#include "session/remote/emulations.h"
#include "support/rig.h"

namespace zl::test {
namespace {

// Remote command 133: 440 Hz for 65535 ticks, about an hour.
const std::string kHourTone = "\x85\r440\r65535\r\x9f\r";
// Remote command 132: seven whole notes at tempo 120, 14 seconds.
const std::string kScale = "\x84\rT120L1CDEFGAB\r\x9f\r";
// The same as ANSI music in the foreground.
const std::string kAnsiScale = "\x1b[MFT120L1CDEFGAB\x0e";

struct RemoteSoundCase {
  const char* name;
  Emulation emulation;
  std::string sound;
};
const RemoteSoundCase kSounds[] = {
    {"tone", Emulation::Pc, kHourTone},
    {"music", Emulation::Pc, kScale},
    {"ANSI music", Emulation::AnsiBbs, kAnsiScale},
};

class RemoteSound : public ::testing::Test {
 protected:
  void SetUp() override { rig.startClean(); }
  // The sound starts and a second passes; what the remote sends after it
  // waits for its end.
  void play(const std::string& sound) {
    t0 = rig.now();
    rig.receive(sound + "after");
    rig.runFor(1);
    ASSERT_FALSE(rig.sound.tones().empty());
    ASSERT_LT(rig.now() - t0, 2) << "the sound held the program";
    ASSERT_EQ(rig.findRow("after"), 0);
  }

  Rig rig;
  double t0 = 0;
};

// Typed keys go to the line while the sound plays; Esc or a command key
// stops it, and the remote's next bytes are taken at once.
TEST_F(RemoteSound, KeysAreServedAndEscOrACommandKeyStopsIt) {
  for (const RemoteSoundCase& c : kSounds) {
    for (bool esc : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (esc ? ", Esc" : ", Alt-T"));
      useEmulation(rig.session, c.emulation);
      play(c.sound);
      rig.typeAndRun("ab");
      EXPECT_EQ(rig.wire.takeSent(), "ab");
      EXPECT_TRUE(rig.sound.stops.empty());
      if (esc)
        rig.typeAndRun("\x1b");
      else
        rig.pressAndRun(scan::kAltT);
      EXPECT_EQ(rig.sound.stops.size(), 1u);
      EXPECT_NE(rig.findRow("after"), 0) << rig.screenText();
      EXPECT_EQ(rig.wire.takeSent(), "");  // Esc is the stop, not a key for the line
      if (!esc) {
        EXPECT_NE(rig.findRow("Press Home for the command summary"), 0);
      }
      rig.sound.clear();
      rig.session.con.clearScreen();
    }
  }
}

// Left alone, the sound keeps its time: what follows it is shown when it
// ends.
TEST_F(RemoteSound, WhatFollowsIsShownWhenTheSoundEnds) {
  for (const RemoteSoundCase& c : kSounds) {
    if (c.sound == kHourTone) continue;
    SCOPED_TRACE(c.name);
    useEmulation(rig.session, c.emulation);
    play(c.sound);
    rig.runFor(12);
    EXPECT_EQ(rig.findRow("after"), 0);
    rig.runFor(1.5);
    EXPECT_NE(rig.findRow("after"), 0);
    EXPECT_TRUE(rig.sound.stops.empty());
    auto tones = rig.sound.tones();
    EXPECT_EQ(std::count_if(tones.begin(), tones.end(), [](const auto& t) { return t.hz > 0; }), 7);
    rig.sound.clear();
    rig.session.con.clearScreen();
  }
}

// ESC [ | : the remote asks for a typed line. The status line says so; Enter
// sends the line, Esc ends the wait with nothing sent; then keys go to the
// line again.
TEST(TypedLineRequest, TheStatusLineTellsAndEscEndsTheWait) {
  for (bool esc : {false, true}) {
    SCOPED_TRACE(esc ? "Esc" : "Enter");
    Rig rig;
    rig.startClean();
    rig.receive("\x1b[|?");
    rig.run();
    EXPECT_NE(rig.row(25).find("The remote asks for a line"), std::string::npos) << rig.row(25);
    rig.typeAndRun("ab");
    EXPECT_EQ(rig.wire.takeSent(), "");
    rig.typeAndRun(esc ? "\x1b" : "\r");
    EXPECT_EQ(rig.wire.takeSent(), esc ? "" : "ab\r");
    EXPECT_EQ(rig.row(25).find("asks for a line"), std::string::npos) << rig.row(25);
    rig.typeAndRun("k");
    EXPECT_EQ(rig.wire.takeSent(), "k");
  }
}

// A command key used while a remote command is still arriving: the
// command's rest, which came in time, is drawn when the key's command ends,
// however long that took, and none of it is shown as text.
TEST(RemoteCommandAndKeys, ACommandKeyMidwayDoesNotDropTheCommand) {
  Rig rig;
  rig.startClean();
  rig.receive("\x87\r1\r\x9f\r\x88\r5\r");
  rig.run();
  rig.press(scan::kPgDn);  // the receive-to-file prompt
  rig.receiveLater(0.2, "6\r\x9f\r");
  rig.runFor(10);
  rig.typeAndRun("\r");  // no name: the prompt ends
  EXPECT_EQ(rig.console.screen().graphics().pixel(5, 6), 3);
  EXPECT_EQ(rig.findRow("6"), 0) << rig.screenText();
}

}  // namespace
}  // namespace zl::test
