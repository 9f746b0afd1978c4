#include "serial/serial_port.h"

#include <algorithm>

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
  pendingOut_.clear();
  discard();
  taken_ = 0;
  sincePoll_ = 0;
  lastCarrier_.reset();
  failure_.reset();
  failureLostDevice_ = false;
  lossReported_ = false;
}

void SerialPort::throwFailure() {
  PlatformError failure = *failure_;
  failure_.reset();
  lossReported_ = std::exchange(failureLostDevice_, false);
  throw failure;
}

// Throws away what is buffered, as if it had been read.
void SerialPort::discard() {
  if (count_ > 0) lastCarrier_ = stretches_.last().carrier;
  taken_ += count_;
  head_ = 0;
  count_ = 0;
  stretches_.clear();
}

// A buffer still well filled is topped up later (pump): a long burst then
// costs one device read per few thousand bytes, not one per byte taken.
void SerialPort::refillBuffer(Refill refill) {
  if (!device_) return;
  const std::size_t limit = fillLimit();
  while (count_ < limit) {
    if (refill == Refill::WhenLow && sincePoll_ >= kPerPoll) {
      // A wait for nothing with no time: one poll, which serves every source
      // and (afterPoll) refills the buffer. Counted from here, so that a port
      // the waiter does not serve meanwhile polls no more often.
      sincePoll_ = 0;
      waiter_.waitInput(Duration::zero(), 0);
      return;
    }
    std::size_t tail = (head_ + count_) % kBufferSize;
    std::size_t room = std::min(limit - count_, kBufferSize - tail);
    if (refill == Refill::WhenLow) room = std::min(room, kPerPoll - sincePoll_);
    LineRead got = device_->readSome(buffer_.data() + tail, room);
    sincePoll_ += got.count;
    if (got.count > 0) {
      count_ += got.count;
      stretches_.add(taken_ + count_, got.carrier);
    }
    if (got.count < room && !got.more) return;
  }
}

std::size_t SerialPort::bytesWaiting() {
  reportFailure();
  pump();
  return count_;
}

std::size_t SerialPort::freeSpace() {
  reportFailure();
  pump();
  return kBufferSize - count_;
}

std::string SerialPort::read(std::size_t n) {
  reportFailure();
  if (!device_) throw PlatformError(ErrorCode::BadFileNumber, "serial port not open");
  pump();
  std::string out;
  // The receive path reads one character at a time: all of it is buffered.
  if (n <= count_) {
    takeBuffered(out, n);
    return out;
  }
  out.reserve(n);
  for (;;) {
    pump();
    takeBuffered(out, n - out.size());
    if (out.size() == n) return out;
    waiter_.waitInput(std::nullopt, kLineInput);
    reportFailure();
  }
}

void SerialPort::takeBuffered(std::string& out, std::size_t max) {
  std::size_t wanted = std::min(max, count_);
  if (wanted == 0) return;
  while (wanted > 0) {
    std::size_t take = std::min(wanted, kBufferSize - head_);
    out.append(reinterpret_cast<const char*>(buffer_.data() + head_), take);
    head_ = (head_ + take) % kBufferSize;
    count_ -= take;
    taken_ += take;
    wanted -= take;
  }
  lastCarrier_ = stretches_.at(taken_ - 1).carrier;
}

void SerialPort::drain() {
  while (bytesWaiting() > 0) discard();
}

void SerialPort::write(std::string_view bytes) {
  reportFailure();
  // A port left closed by a failed open was reported then; what is typed
  // meanwhile goes nowhere, as on a line without a modem.
  if (!device_) return;
  pendingOut_.append(bytes);
  pushPending();
  while (pendingOut_.size() > kPendingLimit) {
    std::size_t before = pendingOut_.size();
    waiter_.waitInput(kWriteStallCap, kLineRoom);
    reportFailure();
    pushPending();
    if (pendingOut_.size() == before) {
      pendingOut_.clear();
      throw PlatformError(ErrorCode::DeviceTimeout, "the line takes no more bytes");
    }
  }
}

void SerialPort::pushPending() {
  std::size_t sent = 0;
  try {
    while (sent < pendingOut_.size()) {
      auto* data = reinterpret_cast<const std::uint8_t*>(pendingOut_.data());
      std::size_t took = device_->write(data + sent, pendingOut_.size() - sent);
      if (took == 0) break;
      sent += took;
    }
  } catch (const PlatformError&) {
    // What a failed write held is lost with it, as a device's own queue is.
    pendingOut_.clear();
    throw;
  }
  pendingOut_.erase(0, sent);
}

bool SerialPort::lineFull() const {
  return device_ && !failure_ && !(readyInput() & kLineRoom);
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
  // A device that failed is left alone until the failure has been reported:
  // a hung-up descriptor would end every poll at once. One that has gone has
  // no descriptor, only the line's look for it, which a wait for keys alone
  // (a prompt, a menu) must not stop.
  if (!device_ || (failure_ && !device_->gone())) return;
  std::size_t first = set.fds().size();
  device_->preparePoll(set);
  // With the buffer full the device keeps what arrives (and the kernel or the
  // far end holds back); not asking for input keeps the poll from spinning.
  if (count_ >= fillLimit())
    for (std::size_t i = first; i < set.fds().size(); ++i) set.fds()[i].events &= ~POLLIN;
}

void SerialPort::afterPoll(const PollSet& set) {
  if (!device_) return;
  if (failure_) {
    if (device_->gone()) device_->afterPoll(set);
    return;
  }
  try {
    device_->afterPoll(set);
    sincePoll_ = 0;
    pushPending();
    pump(Refill::Always);
  } catch (const PlatformError& e) {
    failure_ = e;
    failureLostDevice_ = device_->gone();
  }
}

unsigned SerialPort::readyInput() const {
  // A failure to report ends a wait for input or for room like data would.
  if (failure_) return kLineInput | kLineRoom;
  if (!device_) return 0;
  unsigned ready = device_->readyInput() & (kLineInput | kLineRoom);
  // Room once nothing written waits any more: what is kept goes first.
  if (!pendingOut_.empty()) ready &= ~unsigned{kLineRoom};
  return count_ > 0 ? ready | kLineInput : ready;
}

}  // namespace zl
