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

std::size_t FakeLine::readSome(std::uint8_t* buf, std::size_t max) {
  if (wire_.failNextRead) {
    ErrorCode code = *wire_.failNextRead;
    wire_.failNextRead.reset();
    throw PlatformError(code, "fake line read");
  }
  std::size_t n = std::min(max, wire_.incoming.size());
  std::copy_n(wire_.incoming.begin(), n, buf);
  wire_.incoming.erase(wire_.incoming.begin(), wire_.incoming.begin() + static_cast<long>(n));
  return n;
}

void FakeLine::write(const std::uint8_t* data, std::size_t n) {
  if (wire_.failNextWrite) {
    ErrorCode code = *wire_.failNextWrite;
    wire_.failNextWrite.reset();
    throw PlatformError(code, "fake line write");
  }
  std::string bytes(reinterpret_cast<const char*>(data), n);
  wire_.sent += bytes;
  if (wire_.onWrite) wire_.onWrite(bytes);
}

void FakeLine::setBreak(bool on) {
  wire_.breakOn = on;
  wire_.breakChanges.push_back(on);
}

std::unique_ptr<LineDevice> FakeLineOpener::open(const OpenSpec& spec) {
  if (!wire_.present) throw PlatformError(ErrorCode::DeviceUnavailable, spec.port);
  wire_.opens.push_back(spec);
  wire_.open = true;
  wire_.dtr = true;
  wire_.rts = !spec.rtsOff;
  return std::make_unique<FakeLine>(wire_);
}

}  // namespace zl::test
