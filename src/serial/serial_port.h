#pragma once
// The program's serial line (channel 1): a 4096-byte receive buffer owned by
// the program over a LineDevice, and the 8250 registers (line control, line
// status, modem status) emulated over it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "serial/line_device.h"

namespace zl {

class SerialPort : public EventSource {
 public:
  static constexpr std::size_t kBufferSize = 4096;
  static constexpr Duration kIdleWaitCap = std::chrono::seconds(30);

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
  void write(std::string_view bytes);
  // The text and a CR (and an LF with option LF).
  void writeLine(std::string_view text);
  std::size_t freeSpace();

  // Register emulation at base 0x3F8 for "COM1:", 0x2F8 for any other name:
  // base+0/1 divisor latch (with DLAB), +3 line control, +5 line status,
  // +6 modem status.
  int baseAddress() const { return base_; }
  int in(int address);
  void out(int address, int value);

  bool carrierPresent();  // modem status bit 7
  // The same for a check made at every received character: while bytes
  // wait, the modem lines are read again only every so many calls.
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
  // Moves what the device has received into the buffer, never more than fits.
  enum class Refill { WhenLow, Always };
  // Below this many bytes the buffer is topped up from the device.
  static constexpr std::size_t kRefillMark = 1024;
  static constexpr unsigned kCarrierCheckEvery = 256;
  void pump(Refill refill = Refill::WhenLow);
  void waitForLine(std::optional<int> waitMs, bool ModemLines::*line, const char* name);

  LineOpener& opener_;
  Waiter& waiter_;
  std::unique_ptr<LineDevice> device_;
  OpenSpec spec_;
  LineConfig line_;
  std::vector<std::uint8_t> buffer_;  // ring of kBufferSize
  std::size_t head_ = 0;
  std::size_t count_ = 0;
  int base_ = 0x3F8;
  std::uint8_t lcr_ = 0x03;
  bool carrier_ = false;
  unsigned carrierChecks_ = 0;
  std::uint16_t divisor_ = 0;
  bool rate450_ = false;
};

}  // namespace zl
