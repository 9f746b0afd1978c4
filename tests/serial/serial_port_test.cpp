#include "serial/serial_port.h"

#include <gtest/gtest.h>

#include "serial/step_waiter.h"
#include "support/fake_line.h"

namespace zl {
namespace {

using test::FakeLineOpener;
using test::FakeWire;
using test::StepWaiter;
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

  FakeWire line;
  FakeLineOpener opener{line};
  StepWaiter waiter;
  SerialPort port{opener, waiter};
};

// A device that holds the far end back by itself never fills the buffer so
// far that the loop would send XOFF.
TEST_F(SerialPortTest, TakesNoMoreFromTheDeviceThanFits) {
  for (bool holdsBack : {false, true}) {
    SCOPED_TRACE(holdsBack ? "holds the far end back" : "a plain line");
    line.holdsBackFarEnd = holdsBack;
    line.receive(pattern(5000));
    std::size_t fill = SerialPort::kBufferSize - (holdsBack ? SerialPort::kXoffHeadroom : 0);
    EXPECT_EQ(port.bytesWaiting(), fill);
    EXPECT_EQ(port.freeSpace(), SerialPort::kBufferSize - fill);
    EXPECT_EQ(line.incoming.size(), 5000 - fill);  // still with the device
    EXPECT_EQ(port.read(5000), pattern(5000));
  }
}

// A device that hands over bytes without end: the port tops its buffer up
// and passes through the poll (keys, screen, clock) once per buffer taken,
// with no byte lost or held back and the buffer never run dry for it.
TEST_F(SerialPortTest, AFloodPassesThroughThePollOncePerBuffer) {
  for (bool holdsBack : {false, true}) {
    SCOPED_TRACE(holdsBack ? "holds the far end back" : "a plain line");
    line.holdsBackFarEnd = holdsBack;
    const std::size_t buffers = 8, total = buffers * SerialPort::kBufferSize;
    line.receive(pattern(total));
    const int waits = waiter.waits;
    std::string got;
    int dry = 0;  // times nothing was buffered while the device held bytes
    while (got.size() < total) {
      if (!line.incoming.empty() && port.bytesWaiting() == 0) ++dry;
      got += port.read(1);
    }
    EXPECT_EQ(got, pattern(total));
    EXPECT_EQ(dry, 0);
    EXPECT_GE(waiter.waits - waits, static_cast<int>(buffers) - 1);
  }
}

TEST_F(SerialPortTest, FreeSpaceFallsBelowTheXoffMark) {
  line.receive(pattern(4000));
  EXPECT_EQ(port.freeSpace(), 96u);
  port.read(1000);
  EXPECT_EQ(port.freeSpace(), 1096u);
}

TEST_F(SerialPortTest, KeepsEveryByteInOrderAcrossTheRing) {
  for (std::size_t chunk : {1u, 7u, 1000u, 4095u, 4096u, 4097u}) {
    SCOPED_TRACE(chunk);
    line.receive(pattern(20000));
    std::string got;
    while (got.size() < 20000) got += port.read(std::min(chunk, 20000 - got.size()));
    EXPECT_EQ(got, pattern(20000));
  }
}

TEST_F(SerialPortTest, ReadWaitsUntilAllBytesHaveCome) {
  line.receive("ab");
  std::string later = "cdef";
  waiter.onStep = [&] {
    if (!later.empty()) line.receive(later.substr(0, 1)), later.erase(0, 1);
  };
  EXPECT_EQ(port.read(5), "abcde");
  EXPECT_GE(waiter.waits, 1);
  EXPECT_EQ(port.read(1), "f");
}

TEST_F(SerialPortTest, DrainEmptiesBufferAndDevice) {
  line.receive(pattern(6000));
  port.drain();
  EXPECT_EQ(port.bytesWaiting(), 0u);
  EXPECT_TRUE(line.incoming.empty());
}

TEST_F(SerialPortTest, ReportsInputAndRoomToTheWaiter) {
  EXPECT_EQ(port.readyInput(), kLineRoom);
  line.receive("x");
  EXPECT_EQ(port.readyInput(), kLineInput | kLineRoom);  // still with the device
  port.bytesWaiting();
  line.room = 0;
  EXPECT_EQ(port.readyInput(), kLineInput);  // in the buffer; the send queue is full
}

// The carrier is sampled with each device read, and each buffered byte keeps
// the carrier it came with: asking about it costs the device nothing.
TEST_F(SerialPortTest, EachByteKeepsTheCarrierItCameWith) {
  for (bool carrier : {true, false, false, true}) {
    line.lines.dcd = carrier;
    line.receive(carrier ? "+" : "-");
    port.bytesWaiting();
  }
  line.lines.dcd = false;
  const int queries = line.lineQueries;
  std::string before, after;  // per byte: asked before it is read, and after
  while (port.bytesWaiting() > 0) {
    before += port.carrierPresent() ? '+' : '-';
    port.read(1);
    after += port.carrierDuringBurst() ? '+' : '-';
  }
  EXPECT_EQ(before, "+--+");
  EXPECT_EQ(after, "+--+");
  EXPECT_EQ(line.lineQueries, queries);
  EXPECT_TRUE(port.carrierDuringBurst());  // still the byte read last
  EXPECT_FALSE(port.carrierPresent());     // nothing buffered: the line now
}

TEST_F(SerialPortTest, FullBufferStopsAskingTheDeviceForInput) {
  line.pollFd = 7;
  PollSet set;
  port.preparePoll(set);
  EXPECT_EQ(set.fds().at(0).events & POLLIN, POLLIN);
  line.receive(pattern(SerialPort::kBufferSize + 1));
  port.bytesWaiting();
  set.clear();
  port.preparePoll(set);
  EXPECT_EQ(set.fds().at(0).events & POLLIN, 0);
}

TEST_F(SerialPortTest, WritesBytesAndLines) {
  port.write(std::string("AT\0\xff", 4));
  port.writeLine("ATZ");
  EXPECT_EQ(line.takeSent(), std::string("AT\0\xff", 4) + "ATZ\r");
  port.open("COM1:1200,N,8,1,LF");
  port.writeLine("ATZ");
  EXPECT_EQ(line.takeSent(), "ATZ\r\n");
}

struct WriteCase {
  const char* name;
  std::size_t room;   // what the device takes at first
  bool growing;       // then one byte more each millisecond
  std::size_t extra;  // bytes written beyond what the port keeps for the device
  int error;
  Duration took;
  std::size_t sent;
};

// What the device cannot queue at once is kept by the port, and the write
// returns; only beyond that bound does it wait in the waiter, and it gives up
// when the line takes nothing for the whole cap.
TEST(SerialPortWrite, KeepsWhatTheLineCannotTakeAndWaitsOnlyBeyondTheBound) {
  const std::size_t all = SerialPort::kPendingLimit + 4;
  const WriteCase cases[] = {
      {"room for all", all + 1, false, 4, 0, 0ms, all},
      {"kept for the line", 0, false, 0, 0, 0ms, 0},
      {"a slow line", 0, true, 4, 0, std::chrono::milliseconds(all + 1), all},
      {"a stalled line", 2, false, 4, 24, SerialPort::kWriteStallCap, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeWire line;
    FakeLineOpener opener(line);
    StepWaiter waiter;
    SerialPort port(opener, waiter);
    port.open("COM1:1200,N,8,1");
    line.room = c.room;
    waiter.onStep = [&] {
      if (c.growing) ++*line.room;
    };
    const std::string bytes = pattern(SerialPort::kPendingLimit + c.extra);
    EXPECT_EQ(errorOf([&] { port.write(bytes); }), c.error);
    EXPECT_EQ(waiter.now, c.took);
    EXPECT_EQ(line.sent, bytes.substr(0, c.sent));
    EXPECT_EQ(port.lineFull(), c.sent < bytes.size());
    EXPECT_EQ(port.outputWaiting(),
              c.sent < bytes.size() && c.error == 0 ? bytes.size() - c.sent : 0);
  }
}

// What is kept goes out, in order, as the device takes more after a poll.
TEST_F(SerialPortTest, WhatIsKeptGoesOutAsTheLineTakesMore) {
  line.room = 2;
  port.write("abcd");
  port.write("ef");
  EXPECT_EQ(line.takeSent(), "ab");
  EXPECT_TRUE(port.lineFull());
  EXPECT_EQ(port.outputWaiting(), 4u);
  EXPECT_EQ(port.in(port.baseAddress() + 5) & 0x60, 0);  // the transmitter is busy
  line.room = 10;
  waiter.waitInput(1ms, kLineRoom);
  EXPECT_EQ(line.takeSent(), "cdef");
  EXPECT_FALSE(port.lineFull());
  // A close drops what waits, as a modem drops its buffer with DTR.
  line.room = 0;
  port.write("gh");
  port.open("COM1:1200,N,8,1");
  line.room = 10;
  port.write("i");
  EXPECT_EQ(line.takeSent(), "i");
}

TEST_F(SerialPortTest, WhileAWriteWaitsTheLineIsStillReceived) {
  line.room = 0;
  waiter.onStep = [&] {
    if (waiter.now == 5ms) line.receive("reply");
    if (waiter.now == 10ms) line.room = 10;
  };
  port.write("x");
  EXPECT_TRUE(line.incoming.empty());  // taken into the buffer during the wait
  EXPECT_EQ(port.read(5), "reply");
}

// A device that fails while the waiter serves it (here during a pause): the
// pause goes on, waits for the line end, and the next operation on the port
// reports the failure, once.
TEST_F(SerialPortTest, AFailureFoundWhilePollingIsReportedOnceByTheNextOperation) {
  const std::pair<const char*, std::function<void()>> operations[] = {
      {"bytesWaiting", [&] { port.bytesWaiting(); }},
      {"read", [&] { port.read(1); }},
      {"write", [&] { port.write("x"); }},
      {"freeSpace", [&] { port.freeSpace(); }},
      {"drain", [&] { port.drain(); }},
      {"carrierPresent", [&] { port.carrierPresent(); }},
      {"line status", [&] { port.in(port.baseAddress() + 5); }},
  };
  for (const auto& [name, operation] : operations) {
    SCOPED_TRACE(name);
    line.receive("z");
    line.failNextRead = ErrorCode::DeviceIoError;
    EXPECT_NO_THROW(waiter.sleep(5ms));
    EXPECT_NO_THROW(waiter.waitInput(std::nullopt, kLineInput));
    EXPECT_EQ(errorOf(operation), 57);
    EXPECT_EQ(errorOf(operation), 0);
    port.drain();
  }
}

TEST_F(SerialPortTest, OpenClosesTheOldDeviceAndConfiguresTheNew) {
  line.receive("stale");
  port.bytesWaiting();
  port.open("/dev/pts/6:2400,E,7,1,RS");
  EXPECT_TRUE(line.open);  // the old device was closed before the new one opened
  ASSERT_EQ(line.opens.size(), 2u);
  EXPECT_TRUE(line.opens.back().rtsOff);
  EXPECT_EQ(line.configs.back(), (LineConfig{2400, 'E', 7, 1}));
  EXPECT_EQ(port.line(), (LineConfig{2400, 'E', 7, 1}));
  EXPECT_EQ(port.bytesWaiting(), 0u);
}

TEST_F(SerialPortTest, FailedOpensLeaveTheRightState) {
  // Bad text: the port in use stays open.
  EXPECT_EQ(errorOf([&] { port.open("COM1:999,N,8,1"); }), 64);
  EXPECT_TRUE(port.isOpen());
  EXPECT_EQ(line.opens.size(), 1u);
  // A missing device: the old one is closed all the same.
  line.present = false;
  EXPECT_EQ(errorOf([&] { port.open("COM3:1200,N,8,1"); }), 68);
  EXPECT_FALSE(port.isOpen());
  EXPECT_FALSE(line.open);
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
    FakeWire line;
    FakeLineOpener opener(line);
    StepWaiter waiter;
    line.lines.*c.line = false;
    waiter.onStep = [&] {
      if (c.upAfter && waiter.now >= *c.upAfter) line.lines.*c.line = true;
    };
    SerialPort port(opener, waiter);
    EXPECT_EQ(errorOf([&] { port.open(std::string("COM1:1200,N,8,1") + c.options); }), c.error);
    // A line that stays down is reported, but the device stays open.
    EXPECT_TRUE(port.isOpen());
    EXPECT_TRUE(line.open);
    EXPECT_EQ(waiter.now, c.waited);
  }
}

}  // namespace
}  // namespace zl
