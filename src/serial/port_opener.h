#pragma once
// Opens the device a port name stands for: a path ("/dev/ttyUSB0:") is a
// serial device of the system, "COM1:" to "COM4:" the built-in modem.

#include <functional>
#include <memory>
#include <string>

#include "serial/line_device.h"
#include "serial/uucp_lock.h"

namespace zl {

class PortOpener final : public LineOpener {
 public:
  using ModemFactory = std::function<std::unique_ptr<LineDevice>(const OpenSpec&)>;

  // Without a modem factory the COM names are not there (68).
  explicit PortOpener(ModemFactory modem = {},
                      std::string lockDirectory = UucpLock::kDefaultDirectory);

  // Any other name throws PlatformError 68.
  std::unique_ptr<LineDevice> open(const OpenSpec& spec) override;

 private:
  ModemFactory modem_;
  std::string lockDirectory_;
};

}  // namespace zl
