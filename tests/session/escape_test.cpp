// Escape sequences and remote screen commands from the line.

#include <gtest/gtest.h>

#include <functional>

#include "console/cp437.h"
#include "console/graphics.h"
#include "support/rig.h"

namespace zl::test {
namespace {

// Feeds bytes to a started program as if from the line, then looks at the screen, the sound and
// what was sent back. Each test gets its own rig, so reset() need not undo a screen mode.
class Escapes : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.start();
    reset();
  }
  // A clean screen and state between the cases of a table.
  void reset() {
    SessionState& st = rig.session.state;
    st.escapePending = false;
    st.escapeBuffer.clear();
    st.fgColour = 7;
    st.bgColour = 0;
    st.ansiBold = st.ansiBlink = 0;
    rig.session.con.setColours(7, 0);
    // An earlier case may have left 40 columns.
    rig.session.con.setWidth(80);
    rig.session.con.clearScreen();
    // Row 3 differs from the home position, so a cursor that was sent home can be told from one
    // that did not move.
    rig.session.con.setCursor(3, 1);
    // Bytes sent by start-up or an earlier case would otherwise count as this case's answer.
    rig.wire.takeSent();
    rig.sound.clear();
  }
  void feed(std::string_view bytes) {
    rig.receive(bytes);
    rig.run();
  }
  // No sequence is being collected: both the flag and the collected text must be clear.
  bool idle() const {
    return !rig.session.state.escapePending && rig.session.state.escapeBuffer.empty();
  }
  Rig rig;
};

// The check receives the rig as an argument, so the table's lambdas need no captures.
struct Case {
  const char* name;
  std::string bytes;
  std::function<void(Rig&)> check;
};

TEST_F(Escapes, SequencesFromTheLine) {
  const Case cases[] = {
      {"ESC [2J clears the screen", "text\x1b[2J",
       [](Rig& r) {
         EXPECT_EQ(r.row(3), "");
         EXPECT_EQ(r.cursorRow(), 1);
         EXPECT_EQ(r.cursorCol(), 1);
       }},
      {"ESC [J resets the colours instead",
       "\x1b[31m\x1b[J"
       "a",
       [](Rig& r) {
         EXPECT_EQ(r.row(3), "a");
         EXPECT_EQ(r.fg(3, 1), 7);
         EXPECT_EQ(r.bg(3, 1), 0);
       }},
      {"ESC [0;1;34m is bright blue on black", "\x1b[0;1;34mb",
       [](Rig& r) {
         // Colour 34 maps to 1, and bold adds 8, giving 9.
         EXPECT_EQ(r.fg(3, 1), 9);
         EXPECT_EQ(r.bg(3, 1), 0);
       }},
      {"ESC [44m a blue background", "\x1b[44mc", [](Rig& r) { EXPECT_EQ(r.bg(3, 1), 1); }},
      {"ESC [5m blinks, ESC [0m ends it", "\x1b[5md\x1b[0me",
       [](Rig& r) {
         EXPECT_TRUE(r.blink(3, 1));
         EXPECT_FALSE(r.blink(3, 2));
       }},
      {"colour map 4261537", "\x1b[31mr\x1b[32mg\x1b[33my\x1b[36mc\x1b[37mw\x1b[30mk",
       [](Rig& r) {
         // The last digit of codes 31 to 37 picks a place in 4261537, counted from 1: 31 gives 4,
         // 33 gives 6. Code 30 is 0.
         int expected[] = {4, 2, 6, 3, 7, 0};
         for (int i = 0; i < 6; ++i) EXPECT_EQ(r.fg(3, i + 1), expected[i]) << i;
       }},
      {"ESC [H after ESC [5;10H", "\x1b[5;10Hx\x1b[H",
       [](Rig& r) {
         EXPECT_EQ(r.charAt(5, 10), 'x');
         EXPECT_EQ(r.cursorRow(), 1);
         EXPECT_EQ(r.cursorCol(), 1);
       }},
      {"ESC [;5f takes a missing row as 1", "\x1b[;5f",
       [](Rig& r) {
         EXPECT_EQ(r.cursorRow(), 1);
         EXPECT_EQ(r.cursorCol(), 5);
       }},
      {"a position beyond the screen does nothing", "\x1b[30;10H",
       [](Rig& r) {
         EXPECT_EQ(r.cursorRow(), 3);
         EXPECT_EQ(r.cursorCol(), 1);
       }},
      {"ESC Y with codes 36 and 41", "\x1bY\x24\x29",
       [](Rig& r) {
         // The position is the code less 31: 36 gives row 5, 41 gives column 10.
         EXPECT_EQ(r.cursorRow(), 5);
         EXPECT_EQ(r.cursorCol(), 10);
       }},
      {"ESC Y clamps to the text area", "\x1bY\x7f\x10",
       [](Rig& r) {
         // 127 less 31 is 96, cut to row 24; 16 less 31 is negative, raised to column 1.
         EXPECT_EQ(r.cursorRow(), 24);
         EXPECT_EQ(r.cursorCol(), 1);
       }},
      {"short cursor moves",
       "\x1b[10;10H\x1b"
       "A\x1b"
       "C\x1b"
       "C\x1b"
       "D\x1b"
       "B\x1b"
       "B",
       [](Rig& r) {
         // From 10,10: up to row 9, right twice to column 12, left to 11, down twice to row 11.
         EXPECT_EQ(r.cursorRow(), 11);
         EXPECT_EQ(r.cursorCol(), 11);
       }},
      {"numbered cursor moves ignore their numbers", "\x1b[10;10H\x1b[5A\x1b[3C",
       [](Rig& r) {
         EXPECT_EQ(r.cursorRow(), 9);
         EXPECT_EQ(r.cursorCol(), 11);
       }},
      {"ESC K clears to the end of the line", "abcdef\x1b[1;3H\x1b[3;3H\x1bK",
       [](Rig& r) { EXPECT_EQ(r.row(3), "ab"); }},
      {"ESC I sends the identification", "\x1bI",
       [](Rig& r) { EXPECT_EQ(r.wire.takeSent(), "#IB1,CC,CW,SS6O\r"); }},
      {"ESC m and ESC l switch 40 and 80 columns", "\x1bm",
       [](Rig& r) { EXPECT_EQ(r.session.con.width(), 40); }},
      {"^ starts a sequence too", "xyz^[[2J", [](Rig& r) { EXPECT_EQ(r.row(3), ""); }},
      {"DEL inside a sequence is dropped",
       "\x1b[3\x7f"
       "1mq",
       [](Rig& r) { EXPECT_EQ(r.fg(1, 1) == 4 || r.fg(3, 1) == 4, true); }},
      {"collected characters are never shown one by one", "\x1b[12",
       [](Rig& r) {
         EXPECT_EQ(r.row(3), "");
         EXPECT_TRUE(r.session.state.escapePending);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    feed(c.bytes);
    c.check(rig);
    // The exception is recognised by words in the case's name, so renaming that case would make it
    // fail here. It ends inside a sequence on purpose.
    if (std::string(c.name).find("never shown") == std::string::npos) {
      EXPECT_TRUE(idle());
    }
  }
}

TEST_F(Escapes, GraphicsOffShowsSequencesAsText) {
  rig.pressAndRun(scan::kAltB);
  rig.session.con.setCursor(10, 1);
  feed("\x1b[2J");
  EXPECT_EQ(rig.row(10), "←[2J");
}

TEST_F(Escapes, NoCarrierShowsEscIAsText) {
  rig.wire.lines.dcd = false;
  feed("\x1bI");
  EXPECT_EQ(rig.row(3), "←I");
  EXPECT_EQ(rig.wire.takeSent(), "");
}

// The time counts from the start of the sequence, not from its last character: d comes after 3
// seconds and is still collected, e after 6 and releases the whole text, though it follows d by
// just 3.
TEST_F(Escapes, UnfinishedSequenceIsShownWhenACharacterArrivesAfterFourSeconds) {
  feed("^abc");
  EXPECT_EQ(rig.row(3), "");
  rig.runFor(3);
  feed("d");
  EXPECT_EQ(rig.row(3), "");
  rig.runFor(3);
  feed("e");
  EXPECT_EQ(rig.row(3), "^abcde");
  EXPECT_TRUE(idle());
}

// After MB the letters are notes; C no longer ends the sequence as a cursor move, and code 14
// closes it.
TEST_F(Escapes, MusicBetweenMBAndCode14) {
  feed("\x1b[MBT120L4CDAB\x0e");
  auto tones = rig.sound.tones();
  ASSERT_GE(tones.size(), 4u);
  EXPECT_NEAR(tones[0].hz, 523.25, 0.5);  // C of octave 4
  EXPECT_TRUE(tones[0].background);
  EXPECT_TRUE(idle());
  EXPECT_FALSE(rig.session.escape.musicMode);
  EXPECT_EQ(rig.row(3), "");
}

TEST_F(Escapes, MusicWithoutMBEndsAtTheFirstTerminatorLetter) {
  rig.session.con.setCursor(10, 10);
  feed("\x1b[T120CDE\x0e");
  // "C" ended the sequence as a cursor move; the rest is text.
  EXPECT_TRUE(rig.sound.tones().empty());
  // The cursor move goes from column 10 to 11, hence ten blanks before the text. Code 14 appears
  // as its glyph.
  EXPECT_EQ(rig.row(10), std::string(10, ' ') + "DE♫");
}

// With sound off the sequence is still consumed, so no notes spill onto the screen as text.
TEST_F(Escapes, MusicIsSilentWithSoundOff) {
  rig.session.state.soundOff = true;
  feed("\x1b[MBCDE\x0e");
  EXPECT_TRUE(rig.sound.tones().empty());
  EXPECT_TRUE(idle());
}

TEST_F(Escapes, ScreenModeSequenceRemembersItsValues) {
  feed("\x1b[1]");
  EXPECT_EQ(rig.session.con.mode(), 1);
  feed("\x1b[0;1]");
  EXPECT_EQ(rig.session.con.mode(), 0);
  feed("\x1b[9]");  // unknown mode: nothing
  EXPECT_EQ(rig.session.con.mode(), 0);
  EXPECT_TRUE(idle());
  feed("\x1b[1;0;0;0;0]");  // exactly five: nothing
  EXPECT_EQ(rig.session.con.mode(), 0);
  // The last four of these six are 2;0;0;0, and the first of them is the mode.
  feed("\x1b[7;7;2;0;0;0]");  // six or more: the last four
  EXPECT_EQ(rig.session.con.mode(), 2);
}

// With an XOFF outstanding, the request first sends XON, code 17, so that the other side can go
// on.
TEST_F(Escapes, TypedLineAnswersAnInputRequest) {
  rig.session.state.xoffSent = true;
  feed("\x1b[|");
  EXPECT_EQ(rig.wire.takeSent(), "\x11");
  // Nothing arrives within 2 seconds: no line is read.
  rig.runFor(3);
  EXPECT_TRUE(idle());
  // The character right behind the request arrives in time, so this time a line is read from the
  // keyboard and sent.
  feed("\x1b[|?");
  rig.typeAndRun("yes\r");
  EXPECT_EQ(rig.wire.takeSent(), "yes\r");
}

TEST_F(Escapes, RemoteCommands) {
  // A command is its code, its arguments and code 159, each ended by C/R. The first case switches
  // to 40 columns beforehand, as reset() has already set 80 and the change would not show.
  const Case cases[] = {
      {"134 with 80 sets 80 columns", "\x1bm\x86\r80\r\x9f\r",
       [](Rig& r) { EXPECT_EQ(r.session.con.width(), 80); }},
      {"134 with 40 sets 40 columns", "\x86\r40\r\x9f\r",
       [](Rig& r) { EXPECT_EQ(r.session.con.width(), 40); }},
      {"128 beeps", "\x80\r\x9f\r", [](Rig& r) { EXPECT_EQ(r.sound.bells(), 1); }},
      {"130 sets colours", "\x82\r4\r1\r\x9f\rx",
       [](Rig& r) {
         EXPECT_EQ(r.fg(3, 1), 4);
         EXPECT_EQ(r.bg(3, 1), 1);
       }},
      {"131 moves the cursor", "\x83\r7\r9\r\x9f\r",
       [](Rig& r) {
         EXPECT_EQ(r.cursorRow(), 7);
         EXPECT_EQ(r.cursorCol(), 9);
       }},
      {"133 plays a tone", "\x85\r440\r9\r\x9f\r",
       [](Rig& r) {
         ASSERT_EQ(r.sound.tones().size(), 1u);
         EXPECT_DOUBLE_EQ(r.sound.tones()[0].hz, 440);
       }},
      {"136 with one argument writes an empty line", "\x88\r5\r\x9f\r",
       [](Rig& r) { EXPECT_EQ(r.cursorRow(), 4); }},
      {"a drawing command in text mode does nothing", "\x88\r5\r5\r\x9f\r",
       [](Rig& r) { EXPECT_EQ(r.cursorRow(), 3); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    feed(c.bytes);
    c.check(rig);
    EXPECT_TRUE(rig.session.state.remoteCommand.empty());
  }
}

// Code 159 comes 5 seconds late, so the waiting command is given up. The 9 then lands on row 3 and
// code 159 on row 4 as its glyph, instead of the cursor going to 7,9.
TEST_F(Escapes, RemoteCommandThatMissesItsDeadlineIsDropped) {
  rig.receive("\x83\r7\r");
  rig.receiveLater(5, "9\r\x9f\r");
  rig.runFor(10);
  // The late lines are ordinary text; the cursor command never ran.
  EXPECT_EQ(rig.row(3), "9");
  EXPECT_EQ(rig.row(4), "ƒ");
  EXPECT_TRUE(rig.session.state.remoteCommand.empty());
}

// Here the loss of the carrier, not time, ends the wait; the rest follows at once and is still
// shown as text.
TEST_F(Escapes, RemoteCommandDroppedWhenTheCarrierGoes) {
  rig.receive("\x83\r7\r");
  rig.run();
  rig.wire.lines.dcd = false;
  rig.receive("9\r\x9f\r");
  rig.run();
  EXPECT_EQ(rig.row(3), "9");
  EXPECT_NE(rig.cursorRow(), 7);
}

}  // namespace
}  // namespace zl::test

namespace zl::test {
namespace {

// The steps build on one another: the second line continues from the end of the first, and the
// paint needs the circle as its border.
TEST_F(Escapes, DrawingCommandsInAGraphicsMode) {
  feed("\x1b[1]");
  ASSERT_EQ(rig.session.con.mode(), 1);
  const Graphics& g = rig.session.con.screen().graphics();
  feed("\x88\r5\r6\r\x9f\r");  // set a point, colour 3
  EXPECT_EQ(g.pixel(5, 6), 3);
  feed("\x89\r5\r6\r\x9f\r");  // reset it
  EXPECT_EQ(g.pixel(5, 6), 0);
  feed("\x8c\r10\r20\r-\r30\r20\r2\r\x9f\r");  // a line in colour 2
  EXPECT_EQ(g.pixel(10, 20), 2);
  EXPECT_EQ(g.pixel(30, 20), 2);
  EXPECT_EQ(g.pixel(20, 20), 2);
  // With no start before the dash, the line runs from 30,20 to 40,20, so 35,20 changes to colour
  // 1.
  feed("\x8c\r-\r40\r20\r1\r\x9f\r");  // on from the last point
  EXPECT_EQ(g.pixel(35, 20), 1);
  feed("\x8c\r50\r50\r-\r60\r60\r3\rBF\r\x9f\r");  // a filled box
  EXPECT_EQ(g.pixel(55, 55), 3);
  // Radius 20 around 160,100 puts 180,100 on the edge; the centre stays empty until the paint.
  feed("\x8d\r160\r100\r20\r1\r\x9f\r");  // a circle
  EXPECT_EQ(g.pixel(180, 100), 1);
  EXPECT_EQ(g.pixel(160, 100), 0);
  // Colour 2 fills up to border colour 1. The point 100,100 lies outside and shows that nothing
  // leaked.
  feed("\x8a\r160\r100\r2\r1\r\x9f\r");  // paint inside it up to its border
  EXPECT_EQ(g.pixel(160, 100), 2);
  EXPECT_EQ(g.pixel(100, 100), 0);
  // BM moves to 200,10 without drawing, C3 selects the colour and R10 draws to the right: 205 is
  // on the line, 199 before its start.
  feed("\x8b\rBM200,10C3R10\r\x9f\r");  // the drawing macro
  EXPECT_EQ(g.pixel(205, 10), 3);
  EXPECT_EQ(g.pixel(199, 10), 0);
  EXPECT_TRUE(rig.session.state.remoteCommand.empty());
}

}  // namespace
}  // namespace zl::test
