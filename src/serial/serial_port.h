#pragma once
// The program's serial line (channel 1): a 4096-byte receive buffer owned by
// the program over a LineDevice, and the 8250 registers (line control, line
// status, modem status) emulated over it.
//
// Polling the port never throws: a device failure found while the waiter
// serves it is kept, ends waits for line input, and is thrown once by the
// next operation that uses the device (read, bytesWaiting, write, ...).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/platform_error.h"
#include "serial/carrier_stretches.h"
#include "serial/line_device.h"

namespace zl {

class SerialPort : public EventSource {
 public:
  static constexpr std::size_t kBufferSize = 4096;
  // The terminal loop sends XOFF when less than this is free. A device that
  // holds the far end back by itself never fills the buffer that far: an
  // XOFF is then never needed, and none reaches a host that has closed (TCP
  // answers it with a reset, and the host drops what it had not sent yet).
  static constexpr std::size_t kXoffHeadroom = 128;
  static constexpr Duration kIdleWaitCap = std::chrono::seconds(30);
  // Longest time a write waits for the line to take any more of it.
  static constexpr Duration kWriteStallCap = std::chrono::seconds(10);

  // Registers itself with the waiter for as long as it lives, so that a wait
  // anywhere in the program keeps filling the receive buffer.
  SerialPort(LineOpener& opener, Waiter& waiter);
  ~SerialPort() override;
  SerialPort(const SerialPort&) = delete;
  SerialPort& operator=(const SerialPort&) = delete;

  // Closes the port if open, then opens it as the text says; the 450 baud
  // override ends. Bad text throws 64, a missing device 68.
  void open(std::string_view openString);
  // Drops DTR and RTS (close then open hangs up a modem).
  void close();
  bool isOpen() const { return device_ != nullptr; }
  // The device has gone away and is waited for (LineDevice::gone()).
  bool deviceGone() const { return device_ && device_->gone(); }
  // Whether the failure reported last took the device away, which may be
  // back by now (a failure found while polling waits for its report, and
  // the device is looked for meanwhile). Asked once, by the error handler.
  bool takeDeviceLoss() { return std::exchange(lossReported_, false); }
  const OpenSpec& spec() const { return spec_; }
  // The speed and framing in force: the open string's, until the registers
  // change them (450 baud through the divisor latch).
  const LineConfig& line() const { return line_; }

  std::size_t bytesWaiting();
  bool hasInput() { return bytesWaiting() > 0; }
  // Returns n bytes, waiting for them when fewer are buffered. Reading or
  // writing a closed port throws 52.
  std::string read(std::size_t n);
  // Reads and throws away all that is waiting until nothing is.
  void drain();
  // Sends the bytes in order. What the device cannot queue at once is kept
  // here, up to kPendingLimit, and handed on as the device takes more after
  // each poll; beyond that bound the rest waits for room in the waiter, and a
  // line that takes nothing more for kWriteStallCap throws 24. A close drops
  // what is kept, as a modem drops its buffer when DTR falls.
  void write(std::string_view bytes);
  static constexpr std::size_t kPendingLimit = 4096;
  // The text and a CR (and an LF with option LF).
  void writeLine(std::string_view text);
  // Bytes wait for the device's send queue, or it takes nothing more now (a
  // far end that does not read, a line held by flow control): the callers
  // that can wait (a transmit, typed text) hold back their next bytes.
  bool lineFull() const;
  // Written bytes kept for the device.
  std::size_t outputWaiting() const { return pendingOut_.size(); }
  std::size_t freeSpace();

  // Register emulation at base 0x3F8 for "COM1:", 0x2F8 for any other name:
  // base+0/1 divisor latch (with DLAB), +3 line control, +5 line status,
  // +6 modem status.
  int baseAddress() const { return base_; }
  int in(int address);
  void out(int address, int value);

  // Modem status bit 7 as of the next byte to be read: the carrier that came
  // with it, or with nothing buffered, the device's carrier now.
  bool carrierPresent();
  // The carrier that came with the byte read last: the check made at every
  // received character. It asks the device nothing.
  bool carrierDuringBurst();
  // Line status until (value & 0x60) == 0x60; a transmitter that stays busy
  // for kIdleWaitCap throws 24.
  void waitTransmitterIdle();
  void setBreak(bool on);  // line control bit 6
  void apply450();         // divisor 256 through the DLAB sequence
  bool rate450() const { return rate450_; }

  // EventSource
  void preparePoll(PollSet& set) override;
  void afterPoll(const PollSet& set) override;
  unsigned readyInput() const override;

 private:
  // Moves what the device has received into the buffer, never more than
  // fits: WhenLow tops up a buffer that runs low, Always fills it (after a
  // poll).
  enum class Refill { WhenLow, Always };
  // Below this many bytes the buffer is topped up from the device.
  static constexpr std::size_t kRefillMark = 1024;
  // Bytes taken from the device between two polls at most. A device that
  // hands over a flood without end (a pty fed by a faster program) would let
  // the receive path top up its buffer for ever without a wait: the top-up
  // then polls instead, once per buffer, so that keys, the screen and the
  // clock's reading are served.
  static constexpr std::size_t kPerPoll = kBufferSize;
  // The receive path asks at every character: only refilling is out of line
  // (kept so, or the check would no longer be inlined into its callers).
  void pump(Refill refill = Refill::WhenLow) {
    if (refill == Refill::Always || count_ < kRefillMark) refillBuffer(refill);
  }
  [[gnu::noinline]] void refillBuffer(Refill refill);
  // How full the device may make the buffer.
  std::size_t fillLimit() const {
    return device_->holdsBackFarEnd() ? kBufferSize - kXoffHeadroom : kBufferSize;
  }
  void waitForLine(std::optional<int> waitMs, bool ModemLines::*line, const char* name);
  // Throws, once, a failure found while polling.
  void reportFailure() {
    if (failure_) throwFailure();
  }
  [[noreturn]] void throwFailure();
  void discard();
  // Moves up to `max` buffered bytes to the end of `out`, as read.
  void takeBuffered(std::string& out, std::size_t max);
  // Hands what is kept to the device, as much as it takes.
  void pushPending();

  LineOpener& opener_;
  Waiter& waiter_;
  std::unique_ptr<LineDevice> device_;
  OpenSpec spec_;
  LineConfig line_;
  std::vector<std::uint8_t> buffer_;  // ring of kBufferSize
  std::size_t head_ = 0;
  std::size_t count_ = 0;
  std::uint64_t taken_ = 0;          // bytes read out of the buffer since open
  std::size_t sincePoll_ = 0;        // bytes taken from the device since the last poll
  CarrierStretches stretches_;       // of the bytes received since open
  std::optional<bool> lastCarrier_;  // of the byte read last
  std::optional<PlatformError> failure_;
  bool failureLostDevice_ = false;  // the device went with failure_
  bool lossReported_ = false;       // ... and failure_ has been thrown since
  std::string pendingOut_;          // written, not yet taken by the device
  int base_ = 0x3F8;
  std::uint8_t lcr_ = 0x03;
  std::uint16_t divisor_ = 0;
  bool rate450_ = false;
};

}  // namespace zl
