// The 8250 registers that SerialPort emulates over its line device.
#include <gtest/gtest.h>

#include "serial/serial_port.h"
#include "serial/step_waiter.h"
#include "support/fake_line.h"

namespace zl {
namespace {

using test::FakeLineOpener;
using test::FakeWire;
using test::StepWaiter;

class SerialRegistersTest : public ::testing::Test {
 protected:
  // Opens a new device; the wire's record starts again with it.
  void open(const std::string& text) {
    // Closing comes before the clearing, so that the record holds only what the new open does;
    // tests rely on exactly one entry in configs after it.
    port.close();
    line.configs.clear();
    line.breakChanges.clear();
    port.open(text);
    // The base depends on the port name, so it must be fetched again after each open.
    base = port.baseAddress();
  }
  int lcr() { return port.in(base + 3); }

  FakeWire line;
  FakeLineOpener opener{line};
  StepWaiter waiter;
  SerialPort port{opener, waiter};
  int base = 0;
};

struct FramingCase {
  const char* text;
  int lcr;
};
// Bits 0-1 hold the data bits less 5, bit 2 the second stop bit, bit 3 parity on, bit 4 even, bit
// 5 stick parity. So E,7,1 is 0x02 + 0x08 + 0x10 = 0x1A, and S,6,2 is 0x01 + 0x04 + 0x08 + 0x10 +
// 0x20 = 0x3D.
constexpr FramingCase kFramings[] = {
    {"COM1:1200,N,8,1", 0x03}, {"COM1:300,E,7,1", 0x1A}, {"COM1:300,O,7,2", 0x0E},
    {"COM1:300,M,5,1", 0x28},  {"COM1:300,S,6,2", 0x3D},
};

TEST_F(SerialRegistersTest, LineControlShowsTheFraming) {
  for (const auto& c : kFramings) {
    SCOPED_TRACE(c.text);
    open(c.text);
    EXPECT_EQ(lcr(), c.lcr);
  }
}

TEST_F(SerialRegistersTest, BaseAddressFollowsThePortName) {
  // Only the exact text COM1 gives 0x3F8; lower case com1 and a device path both get 0x2F8.
  const std::pair<const char*, int> cases[] = {{"COM1:1200,N,8,1", 0x3F8},
                                               {"COM2:1200,N,8,1", 0x2F8},
                                               {"com1:1200,N,8,1", 0x2F8},
                                               {"/dev/pts/7:1200,N,8,1", 0x2F8}};
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    open(text);
    EXPECT_EQ(base, expected);
    int other = expected == 0x3F8 ? 0x2F8 : 0x3F8;
    // The base not in use reads as 0xFF, and a write there is ignored: 0x40 would start a break if
    // the port took it as its own line control.
    EXPECT_EQ(port.in(other + 3), 0xFF);
    port.out(other + 3, 0x40);
    EXPECT_TRUE(line.breakChanges.empty());
  }
}

TEST_F(SerialRegistersTest, BreakChangesOnlyBit6) {
  for (const auto& c : kFramings) {
    SCOPED_TRACE(c.text);
    open(c.text);
    // As Ctrl-End does it: read, set bit 6, write the saved value back.
    int saved = lcr();
    port.out(base + 3, saved | 0x40);
    EXPECT_EQ(lcr(), c.lcr | 0x40);
    port.out(base + 3, saved);
    EXPECT_EQ(lcr(), c.lcr);
    port.setBreak(true);
    EXPECT_EQ(lcr(), c.lcr | 0x40);
    port.setBreak(false);
    EXPECT_EQ(lcr(), c.lcr);
    // The register and setBreak share one break state, and each of the four changes reaches the
    // device once, in order.
    EXPECT_EQ(line.breakChanges, (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(line.configs.size(), 1u);  // the framing was never touched
  }
}

// The divisor counts down from 115200, so 256 gives 115200 / 256 = 450 baud. Only the rate may
// change: the framing and the line control value stay as they were opened.
TEST_F(SerialRegistersTest, Apply450ProgramsDivisor256) {
  for (const char* text : {"COM1:300,N,8,1", "COM2:300,E,7,1"}) {
    SCOPED_TRACE(text);
    open(text);
    LineConfig opened = port.line();
    int before = lcr();
    port.apply450();
    LineConfig expected = opened;
    expected.baud = 450;
    EXPECT_EQ(line.configs.back(), expected);
    EXPECT_EQ(port.line(), expected);
    EXPECT_TRUE(port.rate450());
    EXPECT_EQ(lcr(), before);
    // Opening again ends the override.
    open(text);
    EXPECT_FALSE(port.rate450());
    EXPECT_EQ(port.line(), opened);
  }
}

TEST_F(SerialRegistersTest, ClearingDlabPutsTheDivisorInForce) {
  const std::pair<int, long> cases[] = {{1, 115200}, {12, 9600}, {384, 300}, {256, 450}};
  for (const auto& [divisor, baud] : cases) {
    SCOPED_TRACE(divisor);
    open("COM1:1200,N,8,1");
    // 0x83 is DLAB (0x80) with the framing N,8,1 (0x03). While DLAB is set, base + 0 and base + 1
    // are the low and high byte of the divisor: 384 is written as 0x80 and 0x01, and gives 115200
    // / 384 = 300 baud.
    port.out(base + 3, 0x83);
    port.out(base + 0, divisor & 0xFF);
    port.out(base + 1, divisor >> 8);
    EXPECT_EQ(port.in(base + 0), divisor & 0xFF);
    EXPECT_EQ(port.in(base + 1), divisor >> 8);
    EXPECT_EQ(line.configs.size(), 1u);  // not before DLAB is cleared
    // The same framing without DLAB, so the rate is all that differs from the opened line.
    port.out(base + 3, 0x03);
    EXPECT_EQ(port.line(), (LineConfig{baud, 'N', 8, 1}));
  }
}

TEST_F(SerialRegistersTest, WritingLineControlChangesTheFraming) {
  open("COM1:2400,N,8,1");
  // 0x1A is E,7,1 with DLAB clear; the rate of 2400 must survive the change of framing.
  port.out(base + 3, 0x1A);
  EXPECT_EQ(line.configs.back(), (LineConfig{2400, 'E', 7, 1}));
  EXPECT_EQ(lcr(), 0x1A);
  // Without DLAB the divisor addresses are the data registers: nothing happens.
  port.out(base + 0, 0x41);
  port.out(base + 1, 0x01);
  // One configuration came from the open and one from the 0x1A write; the two writes above added
  // none.
  EXPECT_EQ(line.configs.size(), 2u);
  EXPECT_TRUE(line.sent.empty());
}

TEST_F(SerialRegistersTest, LineStatusShowsTransmitterAndData) {
  open("COM1:1200,N,8,1");
  // Bits 5 and 6 (0x60) follow the idle transmitter together, and bit 0 says that a byte waits:
  // idle with "x" waiting is 0x60 + 0x01 = 0x61.
  const struct {
    bool idle;
    const char* waiting;
    int lsr;
  } cases[] = {{true, "", 0x60}, {false, "", 0x00}, {true, "x", 0x61}, {false, "x", 0x01}};
  for (const auto& c : cases) {
    // Empties the port first, so that bit 0 depends only on what this case delivers.
    port.drain();
    line.transmitterIdle = c.idle;
    line.receive(c.waiting);
    EXPECT_EQ(port.in(base + 5), c.lsr) << c.idle << c.waiting;
  }
}

TEST_F(SerialRegistersTest, ModemStatusShowsTheLines) {
  open("COM2:1200,N,8,1");
  // CTS is 0x10, DSR 0x20, ring 0x40 and carrier 0x80, so the first case is 0x10 + 0x20 + 0x80 =
  // 0xB0. The low four bits, which flag changes on a real 8250, stay 0 even though the lines
  // change between cases.
  const struct {
    ModemLines lines;
    int msr;
  } cases[] = {
      {{true, true, true, false}, 0xB0},
      {{true, true, false, false}, 0x30},
      {{false, false, true, true}, 0xC0},
      {{false, false, false, false}, 0x00},
  };
  for (const auto& c : cases) {
    line.lines = c.lines;
    EXPECT_EQ(port.in(base + 6), c.msr);
    EXPECT_EQ(port.carrierPresent(), c.lines.dcd);
  }
}

TEST_F(SerialRegistersTest, WaitTransmitterIdleWaitsOnVirtualTime) {
  open("COM1:1200,N,8,1");
  line.transmitterIdle = false;
  // The hook runs after each 1 ms step, so the transmitter first reads as idle at 20 ms and the
  // wait must end on that very step.
  waiter.onStep = [&] { line.transmitterIdle = waiter.now >= std::chrono::milliseconds(20); };
  port.waitTransmitterIdle();
  EXPECT_EQ(waiter.now, std::chrono::milliseconds(20));

  // The hook must go: the clock is already at 20 ms, so its next call would make the transmitter
  // idle again and the wait would not time out.
  waiter.onStep = nullptr;
  line.transmitterIdle = false;
  try {
    port.waitTransmitterIdle();
    ADD_FAILURE() << "a transmitter that never empties ended the wait";
  } catch (const PlatformError& e) {
    EXPECT_EQ(e.number(), 24);
  }
}

}  // namespace
}  // namespace zl
