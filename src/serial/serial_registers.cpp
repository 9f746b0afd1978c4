// SerialPort's emulation of the 8250 registers over its LineDevice.
#include "serial/line_control.h"
#include "serial/serial_port.h"

namespace zl {

namespace {

constexpr int kNoRegister = 0xFF;  // what an address without a register reads

// Line status: transmitter holding register empty and transmitter empty.
constexpr int kLsrTransmitterIdle = 0x60;
constexpr int kLsrDataReady = 0x01;

int modemStatus(const ModemLines& lines) {
  return (lines.cts ? 0x10 : 0) | (lines.dsr ? 0x20 : 0) | (lines.ri ? 0x40 : 0) |
         (lines.dcd ? 0x80 : 0);
}

}  // namespace

int SerialPort::in(int address) {
  reportFailure();
  switch (address - base_) {
    case kDivisorLow:
      return (lcr_ & kLcrDlab) ? divisor_ & 0xFF : kNoRegister;
    case kDivisorHigh:
      return (lcr_ & kLcrDlab) ? divisor_ >> 8 : kNoRegister;
    case kLineControl:
      return lcr_;
    case kLineStatus:
      if (!device_) return kLsrTransmitterIdle;
      return (pendingOut_.empty() && device_->transmitterIdle() ? kLsrTransmitterIdle : 0) |
             (bytesWaiting() > 0 ? kLsrDataReady : 0);
    case kModemStatus: {
      if (!device_) return 0;
      ModemLines lines = device_->modemLines();
      if (count_ > 0) lines.dcd = stretches_.at(taken_).carrier;
      return modemStatus(lines);
    }
    default:
      return kNoRegister;
  }
}

void SerialPort::out(int address, int value) {
  reportFailure();
  const auto byte = static_cast<std::uint8_t>(value);
  switch (address - base_) {
    case kDivisorLow:
      if (lcr_ & kLcrDlab) divisor_ = static_cast<std::uint16_t>((divisor_ & 0xFF00) | byte);
      return;
    case kDivisorHigh:
      if (lcr_ & kLcrDlab) divisor_ = static_cast<std::uint16_t>((divisor_ & 0x00FF) | byte << 8);
      return;
    case kLineControl:
      break;
    default:
      return;
  }
  if (device_) {
    LineConfig next = framingOf(byte, line_.baud);
    // Clearing DLAB puts the divisor latched meanwhile into force.
    if ((lcr_ & kLcrDlab) && !(byte & kLcrDlab) && divisor_ != 0)
      next.baud = kUartBaseRate / divisor_;
    if (next != line_) {
      device_->configure(next);
      line_ = next;
    }
    if ((lcr_ ^ byte) & kLcrBreak) device_->setBreak(byte & kLcrBreak);
  }
  lcr_ = byte;
}

// Both answer from the carrier that came with the buffered bytes: a received
// character is judged by the carrier it arrived with, and asking costs no
// system call while bytes wait.
bool SerialPort::carrierPresent() {
  reportFailure();
  if (!device_) return false;
  if (count_ > 0) return stretches_.at(taken_).carrier;
  return device_->modemLines().dcd;
}

bool SerialPort::carrierDuringBurst() {
  if (lastCarrier_) return *lastCarrier_;
  return carrierPresent();
}

void SerialPort::setBreak(bool on) {
  int lcr = in(base_ + kLineControl);
  out(base_ + kLineControl, on ? lcr | kLcrBreak : lcr & ~kLcrBreak);
}

void SerialPort::apply450() {
  int lcr = in(base_ + kLineControl);
  out(base_ + kLineControl, lcr | kLcrDlab);
  out(base_ + kDivisorLow, 0);
  out(base_ + kDivisorHigh, 1);
  out(base_ + kLineControl, in(base_ + kLineControl) & 0x7F);
  rate450_ = true;
}

}  // namespace zl
