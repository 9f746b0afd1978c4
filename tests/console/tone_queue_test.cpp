// The square wave the sound card plays: the same samples however the device
// asks for them, and silence where no tone can sound.

#include "console/tone_queue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace zl {
namespace {

constexpr unsigned kRate = 48000;

std::vector<std::int16_t> renderAll(ToneQueue& q, std::size_t chunk) {
  std::vector<std::int16_t> out, buf(chunk);
  while (std::size_t n = q.render(buf)) out.insert(out.end(), buf.begin(), buf.begin() + n);
  return out;
}

void queueTune(ToneQueue& q) {
  q.push(440, std::chrono::milliseconds(110));
  q.push(0, std::chrono::milliseconds(15));
  q.push(523.25, std::chrono::microseconds(37'123));
  q.push(261.63, std::chrono::microseconds(37'123));
}

TEST(ToneQueue, SamplesDoNotDependOnHowTheDeviceAsksForThem) {
  ToneQueue whole(kRate), pieces(kRate);
  queueTune(whole);
  queueTune(pieces);
  std::vector<std::int16_t> a = renderAll(whole, 1 << 16);
  std::vector<std::int16_t> b = renderAll(pieces, 7);
  EXPECT_EQ(a, b);
  // 110 + 15 + 2 x 37.123 ms, the fractions of frames carried from note to note
  EXPECT_EQ(a.size(), 5280u + 720u + 3563u);
  EXPECT_TRUE(whole.empty());
}

TEST(ToneQueue, SilenceWhereNoToneCanSound) {
  struct Case {
    double hz;
    bool sounds;
  } cases[] = {{0, false},     {-5, false}, {kRate / 2.0, false},
               {30000, false}, {37, true},  {kRate / 2.0 - 1, true}};
  for (const Case& c : cases) {
    ToneQueue q(kRate);
    q.push(c.hz, std::chrono::milliseconds(10));
    std::vector<std::int16_t> s = renderAll(q, 1024);
    ASSERT_EQ(s.size(), 480u) << c.hz;
    bool sounds = std::any_of(s.begin(), s.end(), [](std::int16_t v) { return v != 0; });
    EXPECT_EQ(sounds, c.sounds) << c.hz;
  }
}

}  // namespace
}  // namespace zl
