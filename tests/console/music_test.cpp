/*
 * Checks that parseMusic turns a string of music commands into the right notes: pitch, sounding
 * time, silent time and the background flag. Each table row is parsed with a fresh MusicState, so
 * rows can't affect one another and their expected values rest on the default settings. The last
 * test does the opposite and passes one state through two calls, since settings must outlive the
 * string that made them.
 */
#include "console/music.h"

#include <gtest/gtest.h>

#include <vector>

namespace zl {
namespace {

// A note as the tests write it: frequency in Hz, sounding and silent seconds.
struct Expect {
  // Zero marks a rest, whose whole length then stands in sound with no silence after it.
  double hz;
  // Together with silence this makes the full length of the note. Each dot multiplies that by 1.5,
  // so C4.. lasts 0.5 * 2.25 = 1.125 s, of which 7/8 sounds.
  double sound;
  double silence;
  bool background = false;
};

struct Case {
  const char* text;
  // Empty when the text yields nothing to play, as with out-of-range values alone.
  std::vector<Expect> notes;
};

// T120 L4: a quarter note lasts 0.5 s; normal notes sound 7/8 of it.
const Case kCases[] = {
    {"C", {{523.25, 0.4375, 0.0625}}},
    {"O3C", {{261.63, 0.4375, 0.0625}}},
    {"O3A", {{440.0, 0.4375, 0.0625}}},
    {"N37N46", {{261.63, 0.4375, 0.0625}, {440.0, 0.4375, 0.0625}}},
    {"MFL64N42", {{349.23, 0.02734375, 0.00390625}}},
    {"MBMSL64N39N46", {{293.66, 0.0234375, 0.0078125, true}, {440.0, 0.0234375, 0.0078125, true}}},
    {"T255L8O5CDEFGAB>C",
     {{1046.50, 0.1029412, 0.0147059},
      {1174.66, 0.1029412, 0.0147059},
      {1318.51, 0.1029412, 0.0147059},
      {1396.91, 0.1029412, 0.0147059},
      {1567.98, 0.1029412, 0.0147059},
      {1760.00, 0.1029412, 0.0147059},
      {1975.53, 0.1029412, 0.0147059},
      {2093.00, 0.1029412, 0.0147059}}},
    {"A16", {{880.0, 0.109375, 0.015625}}},
    {"C4.", {{523.25, 0.65625, 0.09375}}},
    {"C4..", {{523.25, 0.984375, 0.140625}}},
    {"L8C.", {{523.25, 0.328125, 0.046875}}},
    {"C#C+D-", {{554.37, 0.4375, 0.0625}, {554.37, 0.4375, 0.0625}, {554.37, 0.4375, 0.0625}}},
    {"O4C-", {{493.88, 0.4375, 0.0625}}},
    {"MLC", {{523.25, 0.5, 0.0}}},
    {"MSC", {{523.25, 0.375, 0.125}}},
    {"MLMNC", {{523.25, 0.4375, 0.0625}}},
    {"T60C", {{523.25, 0.875, 0.125}}},
    {"P4", {{0, 0.5, 0}}},
    {"P8.", {{0, 0.375, 0}}},
    {"N0", {{0, 0.5, 0}}},
    {"MBP2", {{0, 1.0, 0, true}}},
    {"O0C", {{32.70, 0.4375, 0.0625}}},
    {"N84", {{3951.07, 0.4375, 0.0625}}},
    {"O0<C", {{32.70, 0.4375, 0.0625}}},
    {"O6>C", {{2093.00, 0.4375, 0.0625}}},
    {"o3 c  l2 d", {{261.63, 0.4375, 0.0625}, {293.66, 0.875, 0.125}}},
    // malformed: the command is skipped, the rest plays
    {"L99C", {{523.25, 0.4375, 0.0625}}},
    {"O9C", {{523.25, 0.4375, 0.0625}}},
    {"T10C", {{523.25, 0.4375, 0.0625}}},
    {"C99", {{523.25, 0.4375, 0.0625}}},
    {"N85P0P65L0", {}},
    {"CX", {{523.25, 0.4375, 0.0625}}},
    {"XTUNE$;C", {{523.25, 0.4375, 0.0625}}},
    {"L=A;C", {{523.25, 0.4375, 0.0625}}},
    {"MQ?C;", {{523.25, 0.4375, 0.0625}}},
    {"LOTNPM", {}},
};

class MusicCases : public ::testing::TestWithParam<Case> {};

TEST_P(MusicCases, Notes) {
  const Case& c = GetParam();
  MusicState state;
  std::vector<Note> notes = parseMusic(c.text, state);
  // Has to stop the test on a mismatch, because the loop indexes both lists by the size of the
  // first.
  ASSERT_EQ(notes.size(), c.notes.size()) << c.text;
  for (std::size_t i = 0; i < notes.size(); ++i) {
    SCOPED_TRACE(std::string(c.text) + " note " + std::to_string(i));
    // The table rounds frequencies to two decimals, hence the tolerance.
    EXPECT_NEAR(notes[i].hz, c.notes[i].hz, 0.01);
    EXPECT_NEAR(toSeconds(notes[i].sound), c.notes[i].sound, 1e-6);
    EXPECT_NEAR(toSeconds(notes[i].silence), c.notes[i].silence, 1e-6);
    EXPECT_EQ(notes[i].background, c.notes[i].background);
  }
}

INSTANTIATE_TEST_SUITE_P(Play, MusicCases, ::testing::ValuesIn(kCases));

TEST(Music, StateCarriesOverToTheNextString) {
  MusicState state;
  // Settings alone produce no notes; they only change the state.
  EXPECT_TRUE(parseMusic("MBMST200O2L8", state).empty());
  EXPECT_EQ(state.octave, 2);
  EXPECT_EQ(state.length, 8);
  EXPECT_EQ(state.tempo, 200);
  EXPECT_EQ(state.articulation, 2);
  EXPECT_TRUE(state.background);
  std::vector<Note> notes = parseMusic("C", state);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_NEAR(notes[0].hz, 130.81, 0.01);
  // A whole note is four beats of 60 / tempo seconds, so an eighth at tempo 200 lasts 240 / 1600 =
  // 0.15 s.
  EXPECT_NEAR(toSeconds(notes[0].sound + notes[0].silence), 240.0 / (8 * 200), 1e-6);
  EXPECT_TRUE(notes[0].background);
}

}  // namespace
}  // namespace zl
