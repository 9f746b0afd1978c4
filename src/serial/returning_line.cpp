/*
 * Keeps a line open while its device is away. Operations go through use(), which drops a device
 * that has gone and passes the failure on; after that, reads give nothing, writes are swallowed,
 * and the poll loop wakes at intervals to try the open again. The parameters, DTR and RTS last
 * asked for are remembered and restored when the device is back. The opener also remembers the
 * port of a line closed without its device, so that the next open of that port can succeed and
 * wait.
 */
#include "serial/returning_line.h"

#include <utility>

#include "platform/platform_error.h"

namespace zl {

class ReturningLine final : public LineDevice {
  // Runs an operation of the device; a failure that means the device has
  // gone closes it before it is passed on.
  template <class Operation>
  decltype(auto) use(Operation&& operation) {
    try {
      return operation(*device_);
    } catch (const PlatformError&) {
      // Other failures leave the device open. The caller sees the exception in both cases, but
      // once the device is dropped later calls take the no-device path and do not throw.
      if (device_->gone()) {
        device_.reset();
        nextLook_ = opener_.clock_.monotonic() + ReturningLineOpener::kLookEvery;
      }
      throw;
    }
  }

 public:
  // `device` null: the device is awaited from the start.
  ReturningLine(ReturningLineOpener& opener, const OpenSpec& spec,
                std::unique_ptr<LineDevice> device)
      : opener_(opener),
        spec_(spec),
        config_(spec.line),
        rts_(!spec.rtsOff),
        device_(std::move(device)) {
    if (!device_) nextLook_ = opener_.clock_.monotonic() + ReturningLineOpener::kLookEvery;
  }
  // Tells the opener whether this port was closed while its device was away; an empty name clears
  // an earlier one. The opener must outlive the line.
  ~ReturningLine() override { opener_.awaited_ = device_ ? std::string() : spec_.port; }
  ReturningLine(const ReturningLine&) = delete;
  ReturningLine& operator=(const ReturningLine&) = delete;

  void configure(const LineConfig& config) override {
    // Stored before the device is touched, so the setting is kept for its return even if this call
    // fails or no device is there.
    config_ = config;
    if (device_) use([&](LineDevice& d) { d.configure(config); });
  }
  LineRead readSome(std::uint8_t* buf, std::size_t max) override {
    if (!device_) return {0, false};
    return use([&](LineDevice& d) { return d.readSome(buf, max); });
  }
  std::size_t write(const std::uint8_t* data, std::size_t n) override {
    // Claims that everything was written, so output to an absent device is discarded and the
    // program does not stall.
    if (!device_) return n;
    return use([&](LineDevice& d) { return d.write(data, n); });
  }
  ModemLines modemLines() override {
    if (!device_) return ModemLines{false, false, false, false};
    return use([](LineDevice& d) { return d.modemLines(); });
  }
  void setDtr(bool on) override {
    dtr_ = on;
    if (device_) use([&](LineDevice& d) { d.setDtr(on); });
  }
  void setRts(bool on) override {
    rts_ = on;
    if (device_) use([&](LineDevice& d) { d.setRts(on); });
  }
  void setBreak(bool on) override {
    if (device_) use([&](LineDevice& d) { d.setBreak(on); });
  }
  bool transmitterIdle() override {
    return !device_ || use([](LineDevice& d) { return d.transmitterIdle(); });
  }
  bool holdsBackFarEnd() const override { return device_ && device_->holdsBackFarEnd(); }
  bool gone() const override { return !device_; }

  void preparePoll(PollSet& set) override {
    if (device_)
      device_->preparePoll(set);
    else
      set.wakeAt(nextLook_);
  }
  void afterPoll(const PollSet& set) override {
    // The poll may wake early for something else, so the clock is checked again before looking.
    if (device_)
      device_->afterPoll(set);
    else if (opener_.clock_.monotonic() >= nextLook_)
      lookAgain();
  }
  unsigned readyInput() const override {
    // Reports room to send, in keeping with write(), which accepts and drops the bytes.
    return device_ ? device_->readyInput() : unsigned{kLineRoom};
  }

 private:
  void lookAgain() {
    // Set before the attempt, so a failed one also waits the full interval.
    nextLook_ = opener_.clock_.monotonic() + ReturningLineOpener::kLookEvery;
    try {
      std::unique_ptr<LineDevice> device = opener_.devices_.open(spec_);
      // The device is set up while still local: if a step throws PlatformError, it is let go and
      // the line goes on waiting.
      device->configure(config_);
      // The open raised DTR, and RTS unless the options said otherwise.
      if (!dtr_) device->setDtr(false);
      // The open leaves RTS at !rtsOff, so equality means the program has changed it since. With
      // rtsOff false and rts_ false, RTS was raised by the open and is lowered here.
      if (rts_ == spec_.rtsOff) device->setRts(rts_);
      device_ = std::move(device);
    } catch (const PlatformError&) {
      // Still missing, held by another program, or not ready yet.
    }
  }

  ReturningLineOpener& opener_;
  OpenSpec spec_;
  LineConfig config_;  // the parameters last asked for
  bool dtr_ = true;
  bool rts_;
  std::unique_ptr<LineDevice> device_;  // null while the device is gone
  Duration nextLook_{};
};

std::unique_ptr<LineDevice> ReturningLineOpener::open(const OpenSpec& spec) {
  // Taken and cleared in one step, so the remembered name serves a single open, whatever its
  // outcome.
  std::string awaited = std::exchange(awaited_, std::string());
  std::unique_ptr<LineDevice> device;
  try {
    device = devices_.open(spec);
  } catch (const PlatformError& e) {
    // A missing device is forgiven only for the port that was being awaited; the line then starts
    // with a null device. Any other failure reaches the caller.
    if (e.code() != ErrorCode::DeviceUnavailable || spec.port != awaited) throw;
  }
  return std::make_unique<ReturningLine>(*this, spec, std::move(device));
}

}  // namespace zl
