// The ALSA back end, recorded without a sound card: ALSA's "file" plugin over
// "null", defined in a configuration the test writes, keeps every sample the
// program plays. The output is served as the poll loop serves it, on virtual
// time ("null" takes samples as fast as they come).

#include <poll.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "console/alsa_output.h"
#include "console/console.h"
#include "console/music.h"
#include "console/terminal_backend.h"
#include "console/terminal_sound.h"
#include "support/scripted_keys.h"
#include "support/temp_dir.h"
#include "support/virtual_clock.h"
#include "support/virtual_waiter.h"

namespace zl {
namespace {

// A stretch of the recording: silence, or a square wave and its sign changes.
struct Stretch {
  bool sounding;
  std::size_t frames = 0;
  std::size_t signChanges = 0;
  double ms() const { return frames * 1000.0 / AlsaOutput::kRate; }
  double hz() const { return signChanges / 2.0 / (ms() / 1000.0); }
};

std::vector<Stretch> stretchesOf(const std::vector<std::int16_t>& samples) {
  std::vector<Stretch> out;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    bool sounding = samples[i] != 0;
    if (out.empty() || out.back().sounding != sounding) out.push_back({sounding});
    Stretch& s = out.back();
    if (sounding && s.frames > 0 && (samples[i] > 0) != (samples[i - 1] > 0)) ++s.signChanges;
    ++s.frames;
  }
  return out;
}

class SoundRecording : public ::testing::Test {
 protected:
  std::string recordingConfig() const {
    return "pcm.zlrecord { type file slave { pcm { type null } } file \"" + dir.at("out.raw") +
           "\" format raw }";
  }

  // Serves the output until it asks for neither a descriptor nor a timer,
  // which is how an idle program leaves it. False when it never settles.
  bool serveUntilIdle() {
    for (int i = 0; i < 10000; ++i) {
      PollSet set;
      output.preparePoll(set);
      if (set.fds().empty() && !set.wakeTime()) return true;
      if (!set.fds().empty())
        ::poll(set.fds().data(), set.fds().size(), 0);
      else
        clock.advanceTo(*set.wakeTime());
      output.afterPoll(set);
    }
    return false;
  }

  std::vector<Stretch> recording() {
    std::string bytes = dir.read("out.raw");
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return stretchesOf(samples);
  }

  TempDir dir;
  test::VirtualClock clock;
  AlsaOutput output{clock, {"zlrecord", recordingConfig()}};
  ScreenModel screen;
  std::string terminalBytes;
  TerminalBackend terminal{screen, clock, TerminalKind::Xterm,
                           [this](std::string_view b) { terminalBytes += b; }};
  TerminalSound sound{terminal, output};
};

TEST_F(SoundRecording, ToneComesOutAtItsPitchAndLengthThenTheDeviceIsReleased) {
  sound.tone(440, ticks(2), false);
  ASSERT_TRUE(output.deviceOpen());
  ASSERT_TRUE(serveUntilIdle());
  EXPECT_FALSE(output.deviceOpen());

  std::vector<Stretch> r = recording();
  ASSERT_EQ(r.size(), 2u);  // the lead-in, then the tone
  EXPECT_FALSE(r[0].sounding);
  EXPECT_NEAR(r[1].ms(), 2 / kTicksPerSecond * 1000, 0.5);  // 109.9 ms
  EXPECT_NEAR(r[1].hz(), 440, 440 * 0.02);
  EXPECT_EQ(terminalBytes, "");
}

TEST_F(SoundRecording, BellIsAnEightHundredHertzBeepOnTheSoundCard) {
  sound.bell();
  ASSERT_TRUE(serveUntilIdle());
  std::vector<Stretch> r = recording();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_NEAR(r[1].ms(), 250, 0.5);
  EXPECT_NEAR(r[1].hz(), 800, 800 * 0.02);
  EXPECT_EQ(terminalBytes, "");
}

TEST_F(SoundRecording, BackgroundMusicComesOutNoteByNoteWithItsLengths) {
  test::ScriptedKeys keys;
  test::VirtualWaiter waiter(clock);
  Console console(screen, keys, sound, waiter);
  const char* music = "MBT150O3L8CEG>C MSL16DC P16 MNL4O2A";
  console.playMusic(music);
  ASSERT_TRUE(serveUntilIdle());

  // What the recording must hold after the lead-in: each note's sound and
  // its silence, a rest joining the silence before it.
  MusicState state;
  std::vector<Stretch> expected;
  for (const Note& n : parseMusic(music, state)) {
    auto frames = [](Duration d) { return std::size_t(toSeconds(d) * AlsaOutput::kRate + 0.5); };
    if (n.hz != 0)
      expected.push_back({true, frames(n.sound), std::size_t(2 * n.hz * toSeconds(n.sound))});
    if (n.hz == 0 || n.silence.count() > 0) {
      if (expected.empty() || expected.back().sounding) expected.push_back({false});
      expected.back().frames += frames(n.hz == 0 ? n.sound : n.silence);
    }
  }
  std::vector<Stretch> r = recording();
  ASSERT_EQ(r.size(), expected.size() + 1);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "stretch " << i + 1);
    EXPECT_EQ(r[i + 1].sounding, expected[i].sounding);
    EXPECT_NEAR(r[i + 1].ms(), expected[i].ms(), 0.5);
    if (expected[i].sounding) {
      EXPECT_NEAR(r[i + 1].hz(), expected[i].hz(), expected[i].hz() * 0.02);
    }
  }
}

TEST_F(SoundRecording, StopSilencesWhatIsQueuedAndTheNextToneStartsAfresh) {
  sound.tone(600, std::chrono::seconds(5), true);
  sound.stop();
  sound.tone(440, ticks(2), false);
  ASSERT_TRUE(serveUntilIdle());
  std::vector<Stretch> r = recording();
  ASSERT_EQ(r.size(), 4u);  // lead-in, what the device held of 600 Hz, lead-in, 440 Hz
  EXPECT_LE(r[1].ms(), 100.5);
  EXPECT_NEAR(r[3].hz(), 440, 440 * 0.02);
  EXPECT_NEAR(r[3].ms(), 2 / kTicksPerSecond * 1000, 0.5);
}

TEST_F(SoundRecording, WithoutADeviceTheBellIsTheTerminalsAndNothingIsPrinted) {
  AlsaOutput none{clock, {"zlmissing", "pcm.other { type null }"}};
  TerminalSound silent{terminal, none};
  testing::internal::CaptureStderr();
  silent.bell();
  silent.tone(440, ticks(2), false);
  silent.bell();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(terminalBytes, "\a\a");
  EXPECT_FALSE(none.deviceOpen());
}

}  // namespace
}  // namespace zl
