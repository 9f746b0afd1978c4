#pragma once
// What a port name opens: a serial device through termios, the built-in
// modem, or a test double. SerialPort owns the receive buffer and the
// register emulation on top of it.
//
// A device never waits and never throws from its poll hooks: a failure it
// finds while polled is kept and thrown by its next readSome or write.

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

// What one readSome handed out: the bytes all came with the same carrier.
struct LineRead {
  std::size_t count = 0;
  bool carrier = false;
  bool more = false;  // it stopped short where the carrier changes: more is there
};

class LineDevice : public EventSource {
 public:
  // Speed and framing; an unsupported value throws PlatformError 64.
  virtual void configure(const LineConfig& config) = 0;
  // Takes up to `max` received bytes, stopping where the carrier changes, and
  // tells the carrier they came with (as the device saw it when it read them).
  virtual LineRead readSome(std::uint8_t* buf, std::size_t max) = 0;
  // Queues as many of the bytes as its send queue has room for and returns
  // that count; 0 means the queue is full. Never waits: what the device does
  // not take at once goes out as the poll finds it writable. An error of the
  // device throws (57).
  virtual std::size_t write(const std::uint8_t* data, std::size_t n) = 0;
  // The lines now.
  virtual ModemLines modemLines() = 0;
  virtual void setDtr(bool on) = 0;
  virtual void setRts(bool on) = 0;
  virtual void setBreak(bool on) = 0;
  // True when everything written, queued bytes included, has left the device.
  virtual bool transmitterIdle() = 0;
  // True when the device holds the far end back by itself while the port
  // does not read (the built-in modem: TCP's window), so that the far end
  // never needs an XOFF.
  virtual bool holdsBackFarEnd() const { return false; }
  // True once the device has gone away (a USB adapter unplugged, the far end
  // of a pseudo-terminal closed): it takes nothing more until it is opened
  // anew.
  virtual bool gone() const { return false; }
  // EventSource: readyInput() reports kLineInput when readSome would bring
  // bytes (or may: a device that cannot tell without reading) and kLineRoom
  // when write() would take more.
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
