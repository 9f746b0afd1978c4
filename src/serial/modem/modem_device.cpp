/*
 * Ties the modem's attachment to the lifetime of the port's device object.
 */
#include "serial/modem/modem_device.h"

namespace zl {

ModemDevice::ModemDevice(BuiltInModem& modem, const LineConfig& line) : modem_(modem) {
  // If this throws, the destructor does not run, so a refused open detaches nothing.
  modem_.attach(line);
}

ModemDevice::~ModemDevice() {
  modem_.detach();
}

std::unique_ptr<LineDevice> openBuiltInModem(BuiltInModem& modem, const OpenSpec& spec) {
  return std::make_unique<ModemDevice>(modem, spec.line);
}

}  // namespace zl
