#pragma once
#include <cstddef>
#include <vector>

#include "console/sound.h"

namespace zl::test {

// Keeps every bell and tone with the virtual time it started at.
class RecordingSound final : public SoundSink {
 public:
  struct Event {
    Duration at;
    bool bell;
    double hz;
    Duration length;
    bool background;
  };

  explicit RecordingSound(const Clock& clock) : clock_(clock) {}

  void bell() override { events.push_back({clock_.monotonic(), true, 0, {}, false}); }
  void tone(double hz, Duration length, bool background) override {
    events.push_back({clock_.monotonic(), false, hz, length, background});
  }
  // Sound off: what was queued until now is silenced.
  void stop() override { stops.push_back({clock_.monotonic(), events.size()}); }

  int bells() const {
    int n = 0;
    for (const Event& e : events) n += e.bell;
    return n;
  }
  std::vector<Event> tones() const {
    std::vector<Event> out;
    for (const Event& e : events)
      if (!e.bell) out.push_back(e);
    return out;
  }
  void clear() {
    events.clear();
    stops.clear();
  }

  struct Stop {
    Duration at;
    std::size_t after;  // how many events came before it
  };

  std::vector<Event> events;
  std::vector<Stop> stops;

 private:
  const Clock& clock_;
};

}  // namespace zl::test
