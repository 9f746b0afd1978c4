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
  int lineQueries = 0;                // modemLines() calls
  std::vector<LineConfig> configs;    // every configure, in order
  bool present = true;                // false: opening throws 68
  std::string refusal;                // the text of that 68; the port's name when empty
  // The device has gone away: its reads and writes fail with 57, and opening
  // it throws 68 until it is plugged in again.
  bool unplugged = false;
  bool open = false;
  bool dtr = false;
  bool rts = false;
  bool breakOn = false;
  bool transmitterIdle = true;
  bool holdsBackFarEnd = false;  // as the built-in modem does
  // Bytes received become readable only at the next poll, as those of a
  // real device (a socket, a tty) do; by default they are readable at once.
  bool inputAtPoll = false;
  std::size_t polledIn = 0;  // of `incoming`, readable with inputAtPoll
  // How many more bytes the device takes before its send queue is full; no
  // value: it takes everything.
  std::optional<std::size_t> room;
  int pollFd = -1;                 // a descriptor for the device to ask the poll for
  std::vector<OpenSpec> opens;     // every open, in order
  int openAttempts = 0;            // opens tried, those refused included
  std::vector<bool> breakChanges;  // every break on/off
  std::optional<ErrorCode> failNextRead;
  std::optional<ErrorCode> failNextWrite;
  // Called with every write (a scripted peer, such as a modem's answer).
  std::function<void(const std::string&)> onWrite;
  // Called after every read (a far end that keeps sending).
  std::function<void()> onRead;

  void receive(std::string_view bytes) {
    incoming.insert(incoming.end(), bytes.begin(), bytes.end());
  }
  // What was sent since the last call.
  std::string takeSent();
  void unplug() { unplugged = true; }
  void plugIn() { unplugged = false; }

 private:
  std::size_t taken_ = 0;
};

class FakeLine final : public LineDevice {
 public:
  explicit FakeLine(FakeWire& wire) : wire_(wire) {}
  ~FakeLine() override;

  void configure(const LineConfig& config) override { wire_.configs.push_back(config); }
  // Bytes come with the carrier the wire has when they are read.
  LineRead readSome(std::uint8_t* buf, std::size_t max) override;
  std::size_t write(const std::uint8_t* data, std::size_t n) override;
  ModemLines modemLines() override {
    ++wire_.lineQueries;
    return wire_.lines;
  }
  void setDtr(bool on) override { wire_.dtr = on; }
  void setRts(bool on) override { wire_.rts = on; }
  void setBreak(bool on) override;
  bool transmitterIdle() override { return wire_.transmitterIdle; }
  bool holdsBackFarEnd() const override { return wire_.holdsBackFarEnd; }
  bool gone() const override { return wire_.unplugged; }

  void preparePoll(PollSet& set) override {
    if (wire_.pollFd >= 0) set.add(wire_.pollFd, POLLIN);
  }
  void afterPoll(const PollSet&) override { wire_.polledIn = wire_.incoming.size(); }
  unsigned readyInput() const override;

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
