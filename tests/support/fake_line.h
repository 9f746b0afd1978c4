#pragma once
// The serial line as a test sees it: bytes the program will receive, bytes
// it sent, its modem lines, and failures to inject. The wire outlives the
// device objects, as the port is closed and opened again by commands.

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform_error.h"
#include "serial/line_device.h"

namespace zl::test {

struct FakeWire {
  std::deque<std::uint8_t> incoming;  // waiting to be received by the program
  std::string sent;                   // everything the program sent
  ModemLines lines;                   // carrier present by default
  LineConfig config;
  bool present = true;  // false: opening throws 68
  bool open = false;
  bool dtr = false;
  bool rts = false;
  bool breakOn = false;
  std::vector<OpenSpec> opens;     // every open, in order
  std::vector<bool> breakChanges;  // every break on/off
  std::optional<ErrorCode> failNextRead;
  std::optional<ErrorCode> failNextWrite;
  // Called with every write (a scripted peer, such as a modem's answer).
  std::function<void(const std::string&)> onWrite;

  void receive(std::string_view bytes) {
    incoming.insert(incoming.end(), bytes.begin(), bytes.end());
  }
  // What was sent since the last call.
  std::string takeSent();

 private:
  std::size_t taken_ = 0;
};

class FakeLine final : public LineDevice {
 public:
  explicit FakeLine(FakeWire& wire) : wire_(wire) {}
  ~FakeLine() override;

  void configure(const LineConfig& config) override { wire_.config = config; }
  std::size_t readSome(std::uint8_t* buf, std::size_t max) override;
  void write(const std::uint8_t* data, std::size_t n) override;
  ModemLines modemLines() override { return wire_.lines; }
  void setDtr(bool on) override { wire_.dtr = on; }
  void setRts(bool on) override { wire_.rts = on; }
  void setBreak(bool on) override;
  bool transmitterIdle() override { return true; }

  void preparePoll(PollSet&) override {}
  void afterPoll(const PollSet&) override {}
  unsigned readyInput() const override {
    return wire_.incoming.empty() ? 0u : unsigned{kLineInput};
  }

 private:
  FakeWire& wire_;
};

class FakeLineOpener final : public LineOpener {
 public:
  explicit FakeLineOpener(FakeWire& wire) : wire_(wire) {}
  std::unique_ptr<LineDevice> open(const OpenSpec& spec) override;

 private:
  FakeWire& wire_;
};

}  // namespace zl::test
