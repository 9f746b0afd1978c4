#include "serial/tty_device.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <cstring>

#include "serial/tty_settings.h"
#include "serial/tty_speed.h"
#include "support/pty_pair.h"
#include "support/temp_dir.h"

namespace zl {
namespace {

using test::PtyPair;
using zl::TempDir;

OpenSpec specFor(const PtyPair& pty, const std::string& params = "9600,N,8,1") {
  return parseOpenString(pty.slavePath() + ":" + params);
}

// What the device receives, polling its descriptor as the program's waiter
// does, each poll capped, until n bytes have come; each read has room for
// more than that.
std::string receive(TtyDevice& device, std::size_t n) {
  std::string got;
  while (got.size() < n) {
    PollSet set;
    device.preparePoll(set);
    if (::poll(set.fds().data(), set.fds().size(), 5000) <= 0) break;
    device.afterPoll(set);
    std::uint8_t buf[512];
    std::size_t k = device.readSome(buf, sizeof buf).count;
    got.append(reinterpret_cast<const char*>(buf), k);
  }
  return got;
}

std::string everyByteTwice() {
  std::string all;
  for (int round = 0; round < 2; ++round)
    for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
  return all;
}

class TtyDeviceTest : public ::testing::Test {
 protected:
  TtyDeviceTest() {
    // Start from a cooked line, as a tty is left by a shell: the device must
    // undo all of it.
    termios t{};
    tcgetattr(pty.master(), &t);
    t.c_iflag |= ISTRIP | ICRNL | IXON | INLCR;
    t.c_oflag |= OPOST | ONLCR;
    t.c_lflag |= ECHO | ICANON | ISIG | IEXTEN;
    tcsetattr(pty.master(), TCSANOW, &t);
  }

  PtyPair pty;
  TempDir locks;
};

TEST_F(TtyDeviceTest, EveryByteValuePassesBothWaysUnchanged) {
  TtyDevice device(specFor(pty), locks.path());
  const std::string all = everyByteTwice();
  pty.write(all);
  EXPECT_EQ(receive(device, all.size()), all);
  device.write(reinterpret_cast<const std::uint8_t*>(all.data()), all.size());
  EXPECT_EQ(pty.read(all.size()), all);
}

// A read that comes up short means the kernel had no more: the device is
// not read again (a failing read per character received) until a poll sees
// input, and then it takes all that came.
TEST_F(TtyDeviceTest, AfterAShortReadOnlyAPollBringsTheNextBytes) {
  TtyDevice device(specFor(pty), locks.path());
  pty.write("abc");
  EXPECT_EQ(receive(device, 3), "abc");
  EXPECT_EQ(device.readyInput() & kLineInput, 0u);
  pty.write("defg");
  PollSet set;
  device.preparePoll(set);
  ASSERT_GT(::poll(set.fds().data(), set.fds().size(), 5000), 0);  // the bytes are there
  std::uint8_t buf[16];
  EXPECT_EQ(device.readSome(buf, sizeof buf).count, 0u);  // not before the poll is served
  EXPECT_EQ(receive(device, 4), "defg");
}

// Nothing waits for a full line: the device takes what fits and sends the
// rest as its poll finds the line writable; a hang-up found then waits for
// the next read.
TEST_F(TtyDeviceTest, WritesQueueWhileTheLineIsFull) {
  TtyDevice device(specFor(pty), locks.path());
  std::string data;
  for (int i = 0; data.size() < (1u << 20); ++i) data += std::to_string(i) + ' ';
  std::size_t taken = 0;
  // The kernel moves a pty's bytes on to the far side's buffer in the
  // background, so room can come back once after the queue filled.
  for (int settle = 0; settle < 100 && (taken == 0 || device.readyInput() & kLineRoom); ++settle)
    while (std::size_t n = device.write(reinterpret_cast<const std::uint8_t*>(data.data()) + taken,
                                        data.size() - taken))
      taken += n;
  ASSERT_LT(taken, data.size());  // the line is full and nobody reads it
  EXPECT_FALSE(device.transmitterIdle());
  EXPECT_EQ(device.readyInput() & kLineRoom, 0u);

  std::string got;
  while (got.size() < taken) {
    PollSet set;
    device.preparePoll(set);
    int far = set.add(pty.master(), POLLIN);
    ASSERT_GT(::poll(set.fds().data(), set.fds().size(), 5000), 0);
    char buf[4096];
    ssize_t n = (set.revents(far) & POLLIN) ? ::read(pty.master(), buf, sizeof buf) : 0;
    if (n > 0) got.append(buf, static_cast<std::size_t>(n));
    device.afterPoll(set);
  }
  EXPECT_TRUE(got == data.substr(0, taken));
  EXPECT_TRUE(device.transmitterIdle());

  while (device.write(reinterpret_cast<const std::uint8_t*>(data.data()), data.size()) > 0) {
  }
  pty.hangUp();
  PollSet set;
  device.preparePoll(set);
  ASSERT_GT(::poll(set.fds().data(), set.fds().size(), 5000), 0);
  EXPECT_NO_THROW(device.afterPoll(set));
  std::uint8_t byte;
  EXPECT_THROW(device.readSome(&byte, 1), PlatformError);
}

TEST_F(TtyDeviceTest, RestoresTheSettingsFoundAtOpen) {
  termios before{};
  tcgetattr(pty.master(), &before);
  {
    TtyDevice device(specFor(pty), locks.path());
    termios during{};
    tcgetattr(pty.master(), &during);
    EXPECT_EQ(during.c_lflag & ICANON, 0u);
  }
  termios after{};
  tcgetattr(pty.master(), &after);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
}

TEST_F(TtyDeviceTest, SetsAnyRateExactly) {
  TtyDevice device(specFor(pty), locks.path());
  for (long baud : {75L, 300L, 450L, 1200L, 9600L, 57600L, 115200L, 230400L}) {
    SCOPED_TRACE(baud);
    device.configure(LineConfig{baud, 'N', 8, 1});
    EXPECT_EQ(exactOutputSpeed(pty.master()), baud);
  }
}

TEST_F(TtyDeviceTest, PtyHasAllModemLinesUp) {
  TtyDevice device(specFor(pty, "1200,N,8,1,RS"), locks.path());
  ModemLines lines = device.modemLines();
  EXPECT_TRUE(lines.cts && lines.dsr && lines.dcd);
  EXPECT_TRUE(device.transmitterIdle());
  device.setBreak(true);  // refused by a pty, quietly
  device.setBreak(false);
}

// A hung-up line (the far end closed, an adapter unplugged) fails with 57,
// for a read and for a write alike, and the device says it has gone.
TEST_F(TtyDeviceTest, HungUpLineGivesError57AndIsGone) {
  for (auto op : {+[](TtyDevice&d, std::uint8_t*b) { d.readSome(b, 1); },
                  +[](TtyDevice&d, std::uint8_t*b) { d.write(b, 1); }}) {
    PtyPair line;
    TtyDevice device(specFor(line), locks.path());
    EXPECT_FALSE(device.gone());
    line.hangUp();
    std::uint8_t byte = 'x';
    try {
      op(device, &byte);
      ADD_FAILURE() << "no error";
    } catch (const PlatformError& e) {
      EXPECT_EQ(e.number(), 57);
    }
    EXPECT_TRUE(device.gone());
  }
}

TEST(TtySettings, FramingAndRawMode) {
  const struct {
    LineConfig line;
    bool parityCheck;
    tcflag_t framing;
  } cases[] = {
      {{1200, 'N', 8, 1}, false, CS8},
      {{300, 'E', 7, 1}, true, CS7 | PARENB},
      {{300, 'O', 7, 2}, false, CS7 | PARENB | PARODD | CSTOPB},
      {{300, 'M', 6, 1}, false, CS6 | PARENB | PARODD | CMSPAR},
      {{300, 'S', 5, 2}, false, CS5 | PARENB | CMSPAR | CSTOPB},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line.parity);
    termios t;
    std::memset(&t, 0xFF, sizeof t);  // every flag on: all that is unwanted must go
    applyLineSettings(t, c.line, c.parityCheck);
    EXPECT_EQ(t.c_cflag & (CSIZE | PARENB | PARODD | CMSPAR | CSTOPB), c.framing);
    EXPECT_EQ(t.c_cflag & (CLOCAL | CREAD | HUPCL | CRTSCTS), CLOCAL | CREAD | HUPCL);
    EXPECT_EQ(t.c_iflag & (IXON | IXOFF | IXANY | ISTRIP | ICRNL | INLCR | IGNCR | BRKINT), 0u);
    EXPECT_EQ((t.c_iflag & INPCK) != 0, c.parityCheck);
    EXPECT_EQ(t.c_oflag & OPOST, 0u);
    EXPECT_EQ(t.c_lflag & (ECHO | ICANON | ISIG | IEXTEN), 0u);
  }
  termios t{};
  for (LineConfig bad :
       {LineConfig{1200, 'N', 9, 1}, LineConfig{1200, 'X', 8, 1}, LineConfig{1200, 'N', 8, 3}}) {
    try {
      applyLineSettings(t, bad, false);
      ADD_FAILURE() << "accepted";
    } catch (const PlatformError& e) {
      EXPECT_EQ(e.number(), 64);
    }
  }
}

}  // namespace
}  // namespace zl
