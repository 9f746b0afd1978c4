#pragma once
// Lines whose device can go away and come back under its name: a USB serial
// adapter unplugged and plugged in again, a pseudo-terminal whose far end
// ended and was made again behind the same link.
//
// A device that has gone (LineDevice::gone() after one of its failures) is
// closed at once, its locks with it, so that another program may take the
// line meanwhile. The failure is passed on once, as the device gave it; from
// then on the line takes what is written and drops it, brings nothing, and
// has its modem lines down, until a look for the device (once every
// kLookEvery, on the poll loop's timer) opens it again with the parameters
// and the DTR and RTS last asked for.

#include <memory>
#include <string>

#include "platform/clock.h"
#include "serial/line_device.h"

namespace zl {

class ReturningLineOpener final : public LineOpener {
 public:
  // How often a device that has gone is looked for.
  static constexpr Duration kLookEvery = std::chrono::seconds(1);

  ReturningLineOpener(LineOpener& devices, const Clock& clock) : devices_(devices), clock_(clock) {}

  // Opens the device through `devices`. A device missing at its first open
  // is refused as `devices` refuses it (68); one that had gone when its line
  // was last closed is waited for instead (the line is reopened by hangup or
  // new parameters while the adapter is out).
  std::unique_ptr<LineDevice> open(const OpenSpec& spec) override;

 private:
  friend class ReturningLine;

  LineOpener& devices_;
  const Clock& clock_;
  std::string awaited_;  // the port whose device had gone when its line was closed
};

}  // namespace zl
