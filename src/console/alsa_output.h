#pragma once
// Plays queued tones through an ALSA PCM (libasound), inside the program's one
// poll loop: the PCM's poll descriptors join it only while there are samples
// to write. The device is opened at the first sound, stopped as soon as what
// was written has been heard, and closed a moment later, so that an idle
// program holds no device and is woken by none. Through ALSA's default device
// this reaches PipeWire and PulseAudio (their ALSA plugins) as well as bare
// ALSA hardware (dmix).

#include <poll.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "console/tone_queue.h"
#include "platform/clock.h"
#include "platform/waiter.h"

typedef struct _snd_pcm snd_pcm_t;
typedef struct _snd_config snd_config_t;

namespace zl {

struct AlsaDevice {
  std::string name = "default";
  // An ALSA configuration that defines `name` (tests record through the
  // "file" plugin); empty: the system's configuration.
  std::string config;
};

class AlsaOutput final : public EventSource {
 public:
  static constexpr unsigned kRate = 48000;
  // Silence written before the first tone of a run: room for the program to
  // queue the next foreground note before the device runs dry.
  static constexpr Duration kLeadIn = std::chrono::milliseconds(50);
  // How long the stopped device stays open for the next sound.
  static constexpr Duration kLinger = std::chrono::seconds(2);
  // After a device could not be opened (none, or busy), sounds are dropped
  // this long before it is tried again.
  static constexpr Duration kRetry = std::chrono::seconds(10);

  AlsaOutput(const Clock& clock, AlsaDevice device = {});
  ~AlsaOutput() override;
  AlsaOutput(const AlsaOutput&) = delete;
  AlsaOutput& operator=(const AlsaOutput&) = delete;

  // Queues `hz` (0: a rest) for `length`; false, with nothing queued, when
  // there is no device to play it on.
  bool play(double hz, Duration length);
  // Silences at once what plays and what is queued.
  void stop();
  bool deviceOpen() const { return pcm_ != nullptr; }

  void preparePoll(PollSet& set) override;
  void afterPoll(const PollSet& set) override;

 private:
  enum class Phase {
    Closed,    // no device
    Writing,   // samples wait to be written: the descriptors are polled
    Draining,  // all written, the device plays the rest
    Stopped,   // quiet, open until the linger time
  };

  bool open();
  void close();
  // Writes what the device takes now; a run that starts gets the lead-in.
  void write();
  bool startRun();
  void afterWriting();
  void checkDrained();
  void fail();
  Duration framesToTime(long frames) const;

  const Clock& clock_;
  AlsaDevice device_;
  snd_config_t* config_ = nullptr;
  snd_pcm_t* pcm_ = nullptr;
  Phase phase_ = Phase::Closed;
  bool needsStart_ = true;  // the next write begins a run (after open, stop or underrun)
  std::optional<Duration> timer_;
  long drainDelay_ = 0;  // the device's count of frames to be heard at the last look
  std::optional<Duration> retryAt_;
  ToneQueue queue_{kRate};
  std::vector<std::int16_t>
      samples_;  // rendered from the queue; [pendingBegin_, pendingEnd_) not yet taken
  std::size_t pendingBegin_ = 0;
  std::size_t pendingEnd_ = 0;
  std::vector<std::int16_t> leadIn_;
  std::vector<pollfd> fds_;
  int firstFd_ = -1;
};

}  // namespace zl
