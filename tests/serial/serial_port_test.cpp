#include "serial/serial_port.h"

#include <gtest/gtest.h>

#include "serial/line_doubles.h"

namespace zl {
namespace {

using serialtest::FakeOpener;
using serialtest::VirtualWaiter;
using namespace std::chrono_literals;

// A pattern that shows lost, doubled or reordered bytes.
std::string pattern(std::size_t n, std::size_t from = 0) {
  std::string s;
  for (std::size_t i = from; i < from + n; ++i) s += static_cast<char>(i % 251);
  return s;
}

int errorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const PlatformError& e) {
    return e.number();
  }
  return 0;
}

class SerialPortTest : public ::testing::Test {
 protected:
  SerialPortTest() { port.open("COM1:1200,N,8,1"); }
  serialtest::FakeLine& line() { return *opener.line; }

  FakeOpener opener;
  VirtualWaiter waiter;
  SerialPort port{opener, waiter};
};

TEST_F(SerialPortTest, TakesNoMoreFromTheDeviceThanFits) {
  line().receive(pattern(5000));
  EXPECT_EQ(port.bytesWaiting(), SerialPort::kBufferSize);
  EXPECT_EQ(port.freeSpace(), 0u);
  EXPECT_EQ(line().incoming.size(), 5000 - SerialPort::kBufferSize);  // still with the device
  EXPECT_EQ(port.read(5000), pattern(5000));
}

TEST_F(SerialPortTest, FreeSpaceFallsBelowTheXoffMark) {
  line().receive(pattern(4000));
  EXPECT_EQ(port.freeSpace(), 96u);
  port.read(1000);
  EXPECT_EQ(port.freeSpace(), 1096u);
}

TEST_F(SerialPortTest, KeepsEveryByteInOrderAcrossTheRing) {
  for (std::size_t chunk : {1u, 7u, 1000u, 4095u, 4096u, 4097u}) {
    SCOPED_TRACE(chunk);
    line().receive(pattern(20000));
    std::string got;
    while (got.size() < 20000) got += port.read(std::min(chunk, 20000 - got.size()));
    EXPECT_EQ(got, pattern(20000));
  }
}

TEST_F(SerialPortTest, ReadWaitsUntilAllBytesHaveCome) {
  line().receive("ab");
  std::string later = "cdef";
  waiter.onStep = [&] {
    if (!later.empty()) line().receive(later.substr(0, 1)), later.erase(0, 1);
  };
  EXPECT_EQ(port.read(5), "abcde");
  EXPECT_GE(waiter.waits, 1);
  EXPECT_EQ(port.read(1), "f");
}

TEST_F(SerialPortTest, DrainEmptiesBufferAndDevice) {
  line().receive(pattern(6000));
  port.drain();
  EXPECT_EQ(port.bytesWaiting(), 0u);
  EXPECT_TRUE(line().incoming.empty());
}

TEST_F(SerialPortTest, ReportsInputWhileBytesWait) {
  EXPECT_EQ(port.readyInput(), 0u);
  line().receive("x");
  EXPECT_EQ(port.readyInput(), kLineInput);  // still with the device
  port.bytesWaiting();
  EXPECT_EQ(port.readyInput(), kLineInput);  // in the buffer
}

TEST_F(SerialPortTest, FullBufferStopsAskingTheDeviceForInput) {
  line().pollFd = 7;
  PollSet set;
  port.preparePoll(set);
  EXPECT_EQ(set.fds().at(0).events & POLLIN, POLLIN);
  line().receive(pattern(SerialPort::kBufferSize + 1));
  port.bytesWaiting();
  set.clear();
  port.preparePoll(set);
  EXPECT_EQ(set.fds().at(0).events & POLLIN, 0);
}

TEST_F(SerialPortTest, WritesBytesAndLines) {
  port.write(std::string("AT\0\xff", 4));
  port.writeLine("ATZ");
  EXPECT_EQ(line().sent, std::string("AT\0\xff", 4) + "ATZ\r");
  port.open("COM1:1200,N,8,1,LF");
  port.writeLine("ATZ");
  EXPECT_EQ(line().sent, "ATZ\r\n");
}

TEST_F(SerialPortTest, OpenClosesTheOldDeviceAndConfiguresTheNew) {
  line().receive("stale");
  port.bytesWaiting();
  port.open("/dev/pts/6:2400,E,7,1,RS");
  EXPECT_EQ(opener.openCount, 1);
  ASSERT_EQ(opener.opened.size(), 2u);
  EXPECT_TRUE(opener.opened.back().rtsOff);
  EXPECT_EQ(line().configured.back(), (LineConfig{2400, 'E', 7, 1}));
  EXPECT_EQ(port.line(), (LineConfig{2400, 'E', 7, 1}));
  EXPECT_EQ(port.bytesWaiting(), 0u);
}

TEST_F(SerialPortTest, FailedOpensLeaveTheRightState) {
  // Bad text: the port in use stays open.
  EXPECT_EQ(errorOf([&] { port.open("COM1:999,N,8,1"); }), 64);
  EXPECT_TRUE(port.isOpen());
  EXPECT_EQ(opener.opened.size(), 1u);
  // A missing device: the old one is closed all the same.
  opener.missing = true;
  EXPECT_EQ(errorOf([&] { port.open("COM3:1200,N,8,1"); }), 68);
  EXPECT_FALSE(port.isOpen());
  EXPECT_EQ(opener.openCount, 0);
  EXPECT_EQ(errorOf([&] { port.read(1); }), 52);
  EXPECT_EQ(errorOf([&] { port.write("x"); }), 0);  // typed text goes nowhere
  EXPECT_EQ(port.bytesWaiting(), 0u);
}

struct LineWaitCase {
  const char* options;
  bool ModemLines::*line;
  std::optional<Duration> upAfter;  // when the line comes up; never without
  int error;
  Duration waited;  // virtual time the open took
};

TEST(SerialPortOpen, WaitsForTheLinesItsOptionsName) {
  const LineWaitCase cases[] = {
      {",CS500", &ModemLines::cts, 200ms, 0, 200ms},
      {",CS500", &ModemLines::cts, std::nullopt, 24, 500ms},
      {",DS100", &ModemLines::dsr, std::nullopt, 24, 100ms},
      {",CD1000", &ModemLines::dcd, 30ms, 0, 30ms},
      {",CS,DS,CD0", &ModemLines::dcd, std::nullopt, 0, 0ms},  // no number: no wait
      {"", &ModemLines::cts, std::nullopt, 0, 0ms},            // no option: no wait
      {",CS500", &ModemLines::dsr, std::nullopt, 0, 0ms},      // another line down
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options);
    FakeOpener opener;
    VirtualWaiter waiter;
    opener.setUp = [&](serialtest::FakeLine& line) { line.lines.*c.line = false; };
    waiter.onStep = [&] {
      if (c.upAfter && waiter.now >= *c.upAfter) opener.line->lines.*c.line = true;
    };
    SerialPort port(opener, waiter);
    EXPECT_EQ(errorOf([&] { port.open(std::string("COM1:1200,N,8,1") + c.options); }), c.error);
    // A line that stays down is reported, but the device stays open.
    EXPECT_TRUE(port.isOpen());
    EXPECT_EQ(opener.openCount, 1);
    EXPECT_EQ(waiter.now, c.waited);
  }
}

}  // namespace
}  // namespace zl
