#pragma once
// What a port name opens: a serial device through termios, the built-in
// modem, or a test double. SerialPort owns the receive buffer and the
// register emulation on top of it.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/waiter.h"
#include "serial/open_string.h"

namespace zl {

struct ModemLines {
  bool cts = true;
  bool dsr = true;
  bool dcd = true;
  bool ri = false;
};

class LineDevice : public EventSource {
 public:
  // Speed and framing; an unsupported value throws PlatformError 64.
  virtual void configure(const LineConfig& config) = 0;
  // Takes up to `max` received bytes; never waits. Returns the count.
  virtual std::size_t readSome(std::uint8_t* buf, std::size_t max) = 0;
  // Sends every byte (may wait for the device; 24 on timeout, 57 on error).
  virtual void write(const std::uint8_t* data, std::size_t n) = 0;
  virtual ModemLines modemLines() = 0;
  virtual void setDtr(bool on) = 0;
  virtual void setRts(bool on) = 0;
  virtual void setBreak(bool on) = 0;
  // True when everything written has left the device.
  virtual bool transmitterIdle() = 0;
  // EventSource: readyInput() reports kLineInput when bytes can be read.
};

class LineOpener {
 public:
  virtual ~LineOpener() = default;
  // Opens the device named by spec.port with DTR (and RTS unless spec.rtsOff)
  // raised; a missing device throws PlatformError 68. The device is closed,
  // with DTR and RTS dropped, when the returned object is destroyed.
  virtual std::unique_ptr<LineDevice> open(const OpenSpec& spec) = 0;
};

}  // namespace zl
