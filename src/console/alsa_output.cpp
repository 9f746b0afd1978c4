#include "console/alsa_output.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cerrno>
#include <span>
#include <utility>

namespace zl {

namespace {

// What the device holds ahead of what is heard.
constexpr unsigned kLatencyMicroseconds = 100'000;
// Slack after the device's own count of frames still to be heard.
constexpr Duration kDrainMargin = std::chrono::milliseconds(20);

// libasound reports its failures on stderr by default, which would write over
// the program's screen; a missing or busy device is no news to the user, whose
// bell falls back to the terminal's.
void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

AlsaOutput::AlsaOutput(const Clock& clock, AlsaDevice device)
    : clock_(clock), device_(std::move(device)) {
  snd_lib_error_set_handler(quietAlsa);
}

AlsaOutput::~AlsaOutput() {
  close();
  if (config_) snd_config_delete(config_);
}

bool AlsaOutput::play(double hz, Duration length) {
  if (!pcm_ && !open()) return false;
  queue_.push(hz, length);
  if (queue_.empty()) return true;  // shorter than one frame
  phase_ = Phase::Writing;
  timer_.reset();
  write();
  return true;
}

void AlsaOutput::stop() {
  queue_.clear();
  pendingBegin_ = pendingEnd_ = 0;
  if (!pcm_ || phase_ == Phase::Stopped) return;
  snd_pcm_drop(pcm_);
  needsStart_ = true;
  phase_ = Phase::Stopped;
  timer_ = clock_.monotonic() + kLinger;
}

void AlsaOutput::preparePoll(PollSet& set) {
  firstFd_ = -1;
  fds_.clear();
  if (phase_ == Phase::Writing) {
    int n = snd_pcm_poll_descriptors_count(pcm_);
    fds_.resize(std::max(n, 0));
    n = snd_pcm_poll_descriptors(pcm_, fds_.data(), fds_.size());
    fds_.resize(std::max(n, 0));
    for (std::size_t i = 0; i < fds_.size(); ++i) {
      int index = set.add(fds_[i].fd, fds_[i].events);
      if (i == 0) firstFd_ = index;
    }
  } else if (timer_) {
    set.wakeAt(*timer_);
  }
}

void AlsaOutput::afterPoll(const PollSet& set) {
  switch (phase_) {
    case Phase::Writing: {
      if (fds_.empty()) return;
      for (std::size_t i = 0; i < fds_.size(); ++i)
        fds_[i].revents = set.revents(firstFd_ + static_cast<int>(i));
      unsigned short revents = 0;
      if (snd_pcm_poll_descriptors_revents(pcm_, fds_.data(), fds_.size(), &revents) < 0 ||
          revents != 0)
        write();  // room to write, or an error that write() meets and handles
      return;
    }
    case Phase::Draining:
      if (clock_.monotonic() >= *timer_) checkDrained();
      return;
    case Phase::Stopped:
      if (clock_.monotonic() >= *timer_) close();
      return;
    case Phase::Closed:
      return;
  }
}

bool AlsaOutput::open() {
  Duration now = clock_.monotonic();
  if (retryAt_ && now < *retryAt_) return false;
  retryAt_ = now + kRetry;
  int err = 0;
  if (device_.config.empty()) {
    err = snd_pcm_open(&pcm_, device_.name.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
  } else {
    if (!config_) {
      snd_input_t* in = nullptr;
      if (snd_config_top(&config_) < 0) return false;
      if (snd_input_buffer_open(&in, device_.config.data(),
                                static_cast<ssize_t>(device_.config.size())) < 0)
        return false;
      err = snd_config_load(config_, in);
      snd_input_close(in);
      if (err < 0) return false;
    }
    err = snd_pcm_open_lconf(&pcm_, device_.name.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK,
                             config_);
  }
  if (err < 0) {
    pcm_ = nullptr;
    return false;
  }
  // One channel of 16-bit samples; ALSA's plug layer converts for the device.
  snd_pcm_uframes_t bufferSize = 0;
  snd_pcm_uframes_t periodSize = 0;
  snd_pcm_sw_params_t* sw = nullptr;
  bool ready = snd_pcm_set_params(pcm_, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1, kRate,
                                  1, kLatencyMicroseconds) == 0 &&
               snd_pcm_get_params(pcm_, &bufferSize, &periodSize) == 0 && bufferSize > 0 &&
               snd_pcm_sw_params_malloc(&sw) == 0;
  if (ready) {
    // Play from the first frame written (the lead-in), and wake the poll
    // when a period's room is free.
    ready = snd_pcm_sw_params_current(pcm_, sw) == 0 &&
            snd_pcm_sw_params_set_start_threshold(pcm_, sw, 1) == 0 &&
            snd_pcm_sw_params_set_avail_min(pcm_, sw, periodSize) == 0 &&
            snd_pcm_sw_params(pcm_, sw) == 0;
    snd_pcm_sw_params_free(sw);
  }
  if (!ready) {
    close();
    return false;
  }
  retryAt_.reset();
  samples_.assign(bufferSize, 0);
  auto lead = static_cast<std::size_t>(kLeadIn.count() * kRate / 1'000'000'000);
  leadIn_.assign(std::min<std::size_t>(lead, bufferSize), 0);
  phase_ = Phase::Stopped;
  needsStart_ = true;
  return true;
}

void AlsaOutput::close() {
  if (pcm_) snd_pcm_close(pcm_);
  pcm_ = nullptr;
  phase_ = Phase::Closed;
  timer_.reset();
  queue_.clear();
  pendingBegin_ = pendingEnd_ = 0;
}

void AlsaOutput::fail() {
  close();
  retryAt_ = clock_.monotonic() + kRetry;
}

bool AlsaOutput::startRun() {
  if (snd_pcm_state(pcm_) != SND_PCM_STATE_PREPARED && snd_pcm_prepare(pcm_) < 0) return false;
  snd_pcm_sframes_t w = snd_pcm_writei(pcm_, leadIn_.data(), leadIn_.size());
  if (w < 0 && w != -EAGAIN) return false;
  needsStart_ = false;
  return true;
}

void AlsaOutput::write() {
  if (needsStart_ && !startRun()) return fail();
  snd_pcm_sframes_t avail = snd_pcm_avail_update(pcm_);
  if (avail < 0) {  // an underrun, or the system was suspended
    if (snd_pcm_recover(pcm_, static_cast<int>(avail), 1) < 0 || !startRun()) return fail();
    avail = snd_pcm_avail_update(pcm_);
    if (avail < 0) return fail();
  }
  while (avail > 0) {
    if (pendingBegin_ == pendingEnd_) {
      auto room = std::min(static_cast<std::size_t>(avail), samples_.size());
      pendingBegin_ = 0;
      pendingEnd_ = queue_.render(std::span(samples_).first(room));
      if (pendingEnd_ == 0) break;
    }
    auto count = std::min(static_cast<std::size_t>(avail), pendingEnd_ - pendingBegin_);
    snd_pcm_sframes_t w = snd_pcm_writei(pcm_, samples_.data() + pendingBegin_, count);
    if (w == -EAGAIN) break;
    if (w < 0) {
      if (snd_pcm_recover(pcm_, static_cast<int>(w), 1) < 0 || !startRun()) return fail();
      break;  // the poll says when there is room again
    }
    pendingBegin_ += static_cast<std::size_t>(w);
    avail -= w;
  }
  afterWriting();
}

void AlsaOutput::afterWriting() {
  if (pendingBegin_ != pendingEnd_ || !queue_.empty()) {
    phase_ = Phase::Writing;
    return;
  }
  phase_ = Phase::Draining;
  snd_pcm_sframes_t delay = 0;
  if (snd_pcm_delay(pcm_, &delay) < 0 || delay < 0) delay = 0;
  drainDelay_ = delay;
  timer_ = clock_.monotonic() + framesToTime(delay) + kDrainMargin;
}

// The device still plays while its count of frames to be heard goes down.
// Plugins of sound servers count their own latency in it and hold it after
// the end, and a stalled server never lowers it: both count as done.
void AlsaOutput::checkDrained() {
  snd_pcm_sframes_t delay = 0;
  bool playing = snd_pcm_avail_update(pcm_) >= 0 &&  // brings the state up to date
                 snd_pcm_state(pcm_) == SND_PCM_STATE_RUNNING && snd_pcm_delay(pcm_, &delay) == 0 &&
                 delay > 0 && delay < drainDelay_;
  if (playing) {
    drainDelay_ = delay;
    timer_ = clock_.monotonic() + framesToTime(delay) + kDrainMargin;
    return;
  }
  snd_pcm_drop(pcm_);
  needsStart_ = true;
  phase_ = Phase::Stopped;
  timer_ = clock_.monotonic() + kLinger;
}

Duration AlsaOutput::framesToTime(long frames) const {
  return Duration(static_cast<std::int64_t>(frames) * 1'000'000'000 / kRate);
}

}  // namespace zl
