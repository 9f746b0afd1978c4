#include "serial/serial_port.h"

#include <algorithm>

#include "platform/platform_error.h"
#include "serial/line_control.h"

namespace zl {

namespace {

// How often a CS/DS/CD wait looks at the modem lines.
constexpr Duration kLineCheckStep = std::chrono::milliseconds(10);

}  // namespace

SerialPort::SerialPort(LineOpener& opener, Waiter& waiter)
    : opener_(opener), waiter_(waiter), buffer_(kBufferSize) {
  waiter_.addSource(*this);
}

SerialPort::~SerialPort() {
  waiter_.removeSource(*this);
}

void SerialPort::open(std::string_view openString) {
  OpenSpec spec = parseOpenString(openString);
  close();
  device_ = opener_.open(spec);
  spec_ = spec;
  try {
    device_->configure(spec.line);
    line_ = spec.line;
    base_ = registerBase(spec.port);
    lcr_ = framingBits(line_);
    divisor_ = divisorFor(line_.baud);
    rate450_ = false;
  } catch (...) {
    close();
    throw;
  }
  // The device is served by the waiter meanwhile: a modem may bring its lines
  // up only while it runs. A line that stays down is reported (24), but the
  // port stays open: the device is there, and the user can go on with it.
  waitForLine(spec.ctsWaitMs, &ModemLines::cts, "clear to send");
  waitForLine(spec.dsrWaitMs, &ModemLines::dsr, "data set ready");
  waitForLine(spec.cdWaitMs, &ModemLines::dcd, "carrier detect");
}

void SerialPort::waitForLine(std::optional<int> waitMs, bool ModemLines::*line, const char* name) {
  if (!waitMs || *waitMs == 0) return;
  const Duration limit = std::chrono::milliseconds(*waitMs);
  Duration waited{};
  while (!(device_->modemLines().*line)) {
    if (waited >= limit)
      throw PlatformError(ErrorCode::DeviceTimeout, std::string(name) + " did not come up");
    Duration step = std::min(kLineCheckStep, limit - waited);
    waiter_.sleep(step);
    waited += step;
  }
}

void SerialPort::close() {
  device_.reset();
  head_ = 0;
  count_ = 0;
}

void SerialPort::pump(Refill refill) {
  // A buffer still well filled is topped up later: a long burst then costs
  // one device read per few thousand bytes, not one per byte taken.
  if (refill == Refill::WhenLow && count_ >= kRefillMark) return;
  while (device_ && count_ < kBufferSize) {
    std::size_t tail = (head_ + count_) % kBufferSize;
    std::size_t room = std::min(kBufferSize - count_, kBufferSize - tail);
    std::size_t got = device_->readSome(buffer_.data() + tail, room);
    count_ += got;
    if (got < room) return;
  }
}

std::size_t SerialPort::bytesWaiting() {
  pump();
  return count_;
}

std::size_t SerialPort::freeSpace() {
  pump();
  return kBufferSize - count_;
}

std::string SerialPort::read(std::size_t n) {
  if (!device_) throw PlatformError(ErrorCode::BadFileNumber, "serial port not open");
  std::string out;
  out.reserve(n);
  for (;;) {
    pump();
    while (count_ > 0 && out.size() < n) {
      std::size_t take = std::min({count_, n - out.size(), kBufferSize - head_});
      out.append(reinterpret_cast<const char*>(buffer_.data() + head_), take);
      head_ = (head_ + take) % kBufferSize;
      count_ -= take;
    }
    if (out.size() == n) return out;
    waiter_.waitInput(std::nullopt, kLineInput);
  }
}

void SerialPort::drain() {
  while (bytesWaiting() > 0) {
    head_ = 0;
    count_ = 0;
  }
}

void SerialPort::write(std::string_view bytes) {
  // A port left closed by a failed open was reported then; what is typed
  // meanwhile goes nowhere, as on a line without a modem.
  if (!device_) return;
  device_->write(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

void SerialPort::writeLine(std::string_view text) {
  std::string line(text);
  line += spec_.lineFeeds ? "\r\n" : "\r";
  write(line);
}

void SerialPort::waitTransmitterIdle() {
  constexpr Duration kStep = std::chrono::milliseconds(1);
  Duration waited{};
  while ((in(base_ + kLineStatus) & 0x60) != 0x60) {
    if (waited >= kIdleWaitCap) throw PlatformError(ErrorCode::DeviceTimeout, "transmitter busy");
    waiter_.sleep(kStep);
    waited += kStep;
  }
}

void SerialPort::preparePoll(PollSet& set) {
  if (!device_) return;
  std::size_t first = set.fds().size();
  device_->preparePoll(set);
  // With the buffer full the device keeps what arrives (and the kernel or the
  // far end holds back); not asking for input keeps the poll from spinning.
  if (count_ == kBufferSize)
    for (std::size_t i = first; i < set.fds().size(); ++i) set.fds()[i].events &= ~POLLIN;
}

void SerialPort::afterPoll(const PollSet& set) {
  if (!device_) return;
  device_->afterPoll(set);
  pump(Refill::Always);
}

unsigned SerialPort::readyInput() const {
  if (count_ > 0) return kLineInput;
  return device_ ? device_->readyInput() & kLineInput : 0;
}

}  // namespace zl
