/*
 * Chooses the device by the form of the port name: a leading slash opens a TtyDevice with the lock
 * directory, a COM name goes to the modem factory, and anything else throws DeviceUnavailable.
 */
#include "serial/port_opener.h"

#include <cctype>
#include <utility>

#include "platform/platform_error.h"
#include "serial/tty_device.h"

namespace zl {

namespace {

// "COM1:" to "COM4:", in either case as DOS took them.
bool isComName(const std::string& port) {
  return port.size() == 5 && std::toupper(static_cast<unsigned char>(port[0])) == 'C' &&
         std::toupper(static_cast<unsigned char>(port[1])) == 'O' &&
         std::toupper(static_cast<unsigned char>(port[2])) == 'M' && port[3] >= '1' &&
         port[3] <= '4' && port[4] == ':';
}

}  // namespace

PortOpener::PortOpener(ModemFactory modem, std::string lockDirectory)
    : modem_(std::move(modem)), lockDirectory_(std::move(lockDirectory)) {}

std::unique_ptr<LineDevice> PortOpener::open(const OpenSpec& spec) {
  if (spec.port.starts_with('/')) return std::make_unique<TtyDevice>(spec, lockDirectory_);
  // An empty factory tests false, so COM names fall through to the throw instead of calling an
  // empty std::function.
  if (isComName(spec.port) && modem_) return modem_(spec);
  throw PlatformError(ErrorCode::DeviceUnavailable, "no device " + spec.port);
}

}  // namespace zl
