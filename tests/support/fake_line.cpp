/*
 * Plays a serial device out of a wire that the test holds. Every device the opener makes works on
 * that same wire, so waiting bytes, records and injected failures outlast a close and reopen.
 * Reads take from the front of `incoming` and writes append to `sent`, where takeSent remembers
 * how far it got.
 */
#include "support/fake_line.h"

#include <algorithm>

namespace zl::test {

std::string FakeWire::takeSent() {
  std::string out = sent.substr(taken_);
  taken_ = sent.size();
  return out;
}

FakeLine::~FakeLine() {
  wire_.open = false;
  wire_.dtr = false;
  wire_.rts = false;
  wire_.breakOn = false;
}

LineRead FakeLine::readSome(std::uint8_t* buf, std::size_t max) {
  if (wire_.unplugged) throw PlatformError(ErrorCode::DeviceIoError, "fake line unplugged");
  if (wire_.failNextRead) {
    ErrorCode code = *wire_.failNextRead;
    // Cleared before the throw, so one read fails; the waiting bytes stay for the next.
    wire_.failNextRead.reset();
    throw PlatformError(code, "fake line read");
  }
  // With inputAtPoll, 10 bytes waiting, 4 of them counted at the last poll and a max of 8, n is 4.
  std::size_t n = std::min(max, wire_.inputAtPoll ? wire_.polledIn : wire_.incoming.size());
  if (wire_.inputAtPoll) wire_.polledIn -= n;
  std::copy_n(wire_.incoming.begin(), n, buf);
  wire_.incoming.erase(wire_.incoming.begin(), wire_.incoming.begin() + static_cast<long>(n));
  if (wire_.onRead) wire_.onRead();
  return {n, wire_.lines.dcd};
}

std::size_t FakeLine::write(const std::uint8_t* data, std::size_t n) {
  if (wire_.unplugged) throw PlatformError(ErrorCode::DeviceIoError, "fake line unplugged");
  if (wire_.failNextWrite) {
    ErrorCode code = *wire_.failNextWrite;
    wire_.failNextWrite.reset();
    throw PlatformError(code, "fake line write");
  }
  if (wire_.room) {
    // With room for 5, a write of 8 takes 5 and leaves 0, and readyInput stops reporting room.
    n = std::min(n, *wire_.room);
    *wire_.room -= n;
  }
  std::string bytes(reinterpret_cast<const char*>(data), n);
  wire_.sent += bytes;
  if (wire_.onWrite && n > 0) wire_.onWrite(bytes);
  return n;
}

void FakeLine::setBreak(bool on) {
  wire_.breakOn = on;
  wire_.breakChanges.push_back(on);
}

unsigned FakeLine::readyInput() const {
  const bool input = wire_.inputAtPoll ? wire_.polledIn > 0 : !wire_.incoming.empty();
  unsigned ready = input ? unsigned{kLineInput} : 0u;
  // An optional without a value is unequal to 0, so an unlimited wire has room.
  if (wire_.room != std::size_t{0}) ready |= kLineRoom;
  return ready;
}

std::unique_ptr<LineDevice> FakeLineOpener::open(const OpenSpec& spec) {
  ++wire_.openAttempts;
  if (!wire_.present || wire_.unplugged)
    throw PlatformError(ErrorCode::DeviceUnavailable,
                        wire_.refusal.empty() ? spec.port : wire_.refusal);
  wire_.opens.push_back(spec);
  wire_.open = true;
  wire_.dtr = true;
  wire_.rts = !spec.rtsOff;
  return std::make_unique<FakeLine>(wire_);
}

}  // namespace zl::test
