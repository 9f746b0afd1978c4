// The built-in modem through its LineDevice, on a fake network and virtual
// time.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>

#include "platform/platform_error.h"
#include "serial/modem/modem_device.h"
#include "serial/modem/modem_doubles.h"
#include "serial/modem/telnet_codec.h"

namespace zl {
namespace {

using namespace std::chrono_literals;
using State = Connection::State;

// Drives the modem as the program would, through a LineDevice, while the test plays the network
// and moves the clock by hand. Nothing happens in the background: the modem sees a changed call
// state, new host bytes or passed time when the port is polled, which output() and the helpers
// built on it do.
class ModemDeviceTest : public ::testing::Test {
 protected:
  std::unique_ptr<LineDevice> open(long baud = 1200, int dataBits = 8) {
    OpenSpec spec;
    spec.port = "COM1:";
    spec.line.baud = baud;
    spec.line.dataBits = dataBits;
    return openBuiltInModem(modem, spec);
  }
  // The old port must go first: the modem refuses a second open while one is held, and a plain
  // assignment would open the new port before closing the old. Settings live in the modem and
  // survive this.
  void reopen(long baud = 1200, int dataBits = 8) {
    port.reset();
    port = open(baud, dataBits);
  }
  void type(std::string_view s) {
    port->write(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
  }
  // One turn of the program's event loop. The returned set still holds the wake time the modem
  // asked for in preparePoll.
  PollSet poll() {
    PollSet set;
    port->preparePoll(set);
    port->afterPoll(set);
    return set;
  }
  // Polls once, then reads until the port has nothing more, so a test gets all that is due at the
  // present virtual time.
  std::string output() {
    poll();
    std::string out;
    std::uint8_t buf[512];
    while (std::size_t n = port->readSome(buf, sizeof buf).count)
      out.append(reinterpret_cast<char*>(buf), n);
    return out;
  }
  std::string command(std::string_view line) {
    type(line);
    return output();
  }
  std::string pass(Duration d) {
    clock.advance(d);
    return output();
  }
  // Dials and lets the call connect.
  std::shared_ptr<test::FakeCall> call(std::string_view dial = "ATDT host:2323\r") {
    command(dial);
    // The dial has placed the call but it is still pending; opening it and polling once more
    // brings CONNECT, which is dropped here so that tests start with empty output.
    auto line = net.lastCall();
    line->state = State::Open;
    output();
    return line;
  }
  bool carrier() { return port->modemLines().dcd; }

  static std::string makeDir() {
    // mkdtemp writes the final name over the X's, so it needs a buffer of its own and not a
    // literal.
    std::string tmpl = ::testing::TempDir() + "modemXXXXXX";
    return ::mkdtemp(tmpl.data());
  }

  // The order of these members matters: the modem is built from the clock, the network and the
  // directory, and open() uses the modem. Destruction runs the other way, so the port closes while
  // the modem still exists.
  test::VirtualClock clock;
  test::FakeConnector net;
  std::string dir = makeDir();
  BuiltInModem modem{clock, net, dir};
  std::unique_ptr<LineDevice> port = open();
};

const std::string kOk = "\r\nOK\r\n";
const std::string kNoCarrier = "\r\nNO CARRIER\r\n";

TEST_F(ModemDeviceTest, CommandsAreEchoedAndAnswered) {
  EXPECT_EQ(command("AT\r"), "AT\r" + kOk);
  EXPECT_EQ(command("\r"), "\r");
  // The line that turns echo off is itself still echoed, since its characters came in before the
  // command ran.
  EXPECT_EQ(command("ATE0\r"), "ATE0\r" + kOk);
  EXPECT_EQ(command("ATV0\r"), "0\r");
  EXPECT_EQ(command("ATX9Y\r"), "0\r");
  EXPECT_EQ(command("ATJ\r"), "4\r");
  EXPECT_FALSE(carrier());
}

TEST_F(ModemDeviceTest, DialConnectsWithTheLineSpeed) {
  struct Case {
    long baud;
    const char* result;
  } cases[] = {{300, "\r\nCONNECT\r\n"}, {2400, "\r\nCONNECT 2400\r\n"}};
  for (const auto& c : cases) {
    reopen(c.baud);
    // Only the echo comes at first; the result waits until the connection is open.
    EXPECT_EQ(command("ATDT bbs.example.org:2323\r"), "ATDT bbs.example.org:2323\r");
    auto line = net.lastCall();
    EXPECT_EQ(line->to, (HostPort{"bbs.example.org", 2323}));
    EXPECT_FALSE(carrier());
    line->state = State::Open;
    EXPECT_EQ(output(), c.result);
    EXPECT_TRUE(carrier());
  }
}

TEST_F(ModemDeviceTest, FailedDialsGiveTheirResults) {
  struct Case {
    State state;
    const char* result;
  } cases[] = {
      {State::Refused, "\r\nBUSY\r\n"},
      {State::Unreachable, "\r\nNO CARRIER\r\n"},
      {State::TimedOut, "\r\nNO ANSWER\r\n"},
      {State::NoNetwork, "\r\nNO DIALTONE\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.result);
    command("ATDT host:2323\r");
    net.lastCall()->state = c.state;
    EXPECT_EQ(output(), c.result);
    EXPECT_TRUE(net.lastCall()->released);
    EXPECT_FALSE(carrier());
  }
  // Refused before any call is made.
  net.calls.clear();
  // A number with no phone book entry fails like a call that found no carrier, while a port out of
  // range is an error in the command.
  EXPECT_EQ(command("ATDT 555-1234\r"), "ATDT 555-1234\r" + kNoCarrier);
  EXPECT_EQ(command("ATDT host:99999\r"), "ATDT host:99999\r\r\nERROR\r\n");
  EXPECT_TRUE(net.calls.empty());
}

TEST_F(ModemDeviceTest, PhoneBookMapsNumbers) {
  // Written after the modem was built, so the dial has to find entries added later. The temporary
  // stream closes at the end of the statement, which puts the text on disk before the dial.
  std::ofstream(dir + "/zephlink.pbk") << "555-1234 = bbs.example.org:2323\n";
  // The digits here are 15551234, one more than the entry's 5551234, and a partial match does not
  // count.
  command("ATDT 1(555)123-4\r");
  ASSERT_EQ(net.calls.size(), 0u);  // other digits
  command("ATDT 555 1234\r");
  ASSERT_EQ(net.calls.size(), 1u);
  EXPECT_EQ(net.lastCall()->to, (HostPort{"bbs.example.org", 2323}));
}

TEST_F(ModemDeviceTest, NoAnswerWhenS7Passes) {
  command("ATS7=10DT host:2323\r");
  PollSet set = poll();
  // The modem must ask to be woken at the deadline, or a program asleep in poll would report NO
  // ANSWER late.
  EXPECT_EQ(set.wakeTime(), clock.monotonic() + 10s);
  EXPECT_EQ(pass(9900ms), "");
  EXPECT_EQ(pass(100ms), "\r\nNO ANSWER\r\n");
  EXPECT_TRUE(net.lastCall()->released);
}

TEST_F(ModemDeviceTest, AKeyAbortsTheDial) {
  struct Case {
    const char* keys;
    const char* after;  // echo of what follows the aborting key
  } cases[] = {{"A\r", "\r"}, {"ATH", "TH"}};
  // The aborting key is used up: it is neither echoed nor kept for the next command. From "ATH"
  // only "TH" reaches the line editor, and the AT that follows must work in spite of that
  // leftover.
  for (const auto& c : cases) {
    command("ATDT host:2323\r");
    EXPECT_EQ(command(c.keys), kNoCarrier + c.after);
    EXPECT_TRUE(net.lastCall()->released);
    EXPECT_EQ(command("AT\r"), "AT\r" + kOk);
  }
}

TEST_F(ModemDeviceTest, TelnetIsUsedOnPort23WhenAskedOrWhenTheHostStartsWithIac) {
  TelnetCodec offers;
  const std::string telnetStart = offers.start();
  // IAC DO TERMINAL-TYPE, and below it the answer, IAC WILL TERMINAL-TYPE.
  const std::string doTtype = "\xff\xfd\x18";
  const std::string willTtype = "\xff\xfb\x18";
  struct Case {
    const char* setup;
    const char* dial;
    std::string hostStarts;
    bool telnet;
  } cases[] = {
      {"AT\r", "ATDT host\r", "x", true},          {"AT\r", "ATDT host:2323\r", "x", false},
      {"AT\r", "ATDT host:2323\r", doTtype, true}, {"AT*T1\r", "ATDT host:2323\r", "x", true},
      {"AT*T0\r", "ATDT host\r", "x", false},      {"AT*T0\r", "ATDT host:2323\r", doTtype, false},
  };
  // The *T setting outlasts reopen(), so the rows that rely on the default stand before those that
  // set *T1 or *T0.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.dial) + (c.hostStarts == doTtype ? " IAC first" : ""));
    reopen();
    command(c.setup);
    auto line = call(c.dial);
    line->toModem = c.hostStarts;
    // With *T0 even a host that opens with IAC stays raw, and its bytes are shown as they came.
    bool negotiates = c.telnet && c.hostStarts == doTtype;
    EXPECT_EQ(output(), negotiates ? "" : c.hostStarts);
    EXPECT_EQ(line->sent, c.telnet ? telnetStart + (negotiates ? willTtype : "") : "");
    line->sent.clear();
    type("a\xff");
    // Telnet doubles a data byte of 255 so that the host does not take it for a command; a raw
    // call sends it once.
    EXPECT_EQ(line->sent, c.telnet ? "a\xff\xff" : "a\xff");
    // Only the host's first byte decides: a later IAC is data on a raw call.
    line->toModem = c.telnet ? "b\xff\xff" : "b\xff";
    EXPECT_EQ(output(), "b\xff");
    line->sent.clear();
    port->setBreak(true);
    port->setBreak(false);
    // A break travels as IAC BRK on telnet and has no form on a raw call.
    EXPECT_EQ(line->sent, c.telnet ? "\xff\xf3" : "");
  }
}

TEST_F(ModemDeviceTest, TelnetHostIsToldTheTerminalTypeInForce) {
  // DO TERMINAL-TYPE, then the subnegotiation that asks for the name (SEND).
  const std::string send = "\xff\xfd\x18\xff\xfa\x18\x01\xff\xf0";
  auto is = [](const std::string& type) {
    // The IS byte is zero and would end a C string literal, so it is added as a string of length
    // one.
    return "\xff\xfa\x18" + std::string(1, '\0') + type + "\xff\xf0";
  };
  auto line = call("ATDT host\r");
  line->toModem = send;
  output();
  EXPECT_TRUE(line->sent.ends_with(is("ANSI")));
  modem.setTerminalType("xterm");  // during the call
  // The option is already agreed on this call, so asking again takes the subnegotiation alone.
  line->toModem = "\xff\xfa\x18\x01\xff\xf0";
  output();
  EXPECT_TRUE(line->sent.ends_with(is("xterm")));
  reopen();
  line = call("ATDT host\r");  // and on the next call
  line->toModem = send;
  output();
  EXPECT_TRUE(line->sent.ends_with(is("xterm")));
  // A number whose phone book entry names an emulation: its type from the
  // start, before the program has read CONNECT; the next call has the one
  // in force again.
  modem.setTerminalType("ANSI");
  std::ofstream(dir + "/zephlink.pbk") << "555-0102 = host:23 vt102\n";
  reopen();
  line = call("ATDT 555-0102\r");
  line->toModem = send;
  output();
  // The entry's vt102 is announced as "xterm", although "ANSI" was set just before.
  EXPECT_TRUE(line->sent.ends_with(is("xterm")));
  reopen();
  line = call("ATDT host\r");
  line->toModem = send;
  output();
  EXPECT_TRUE(line->sent.ends_with(is("ANSI")));
}

TEST_F(ModemDeviceTest, SevenDataBitsDropTheEighth) {
  reopen(1200, 7);
  auto line = call();
  // 0xC1 without its top bit is 0x41, "A"; on the way out 0xC2 becomes 0x42, "B".
  line->toModem = "\xc1";
  EXPECT_EQ(output(), "A");
  type("\xc2");
  EXPECT_EQ(line->sent, "B");
}

TEST_F(ModemDeviceTest, EscapeNeedsTheGuardTimes) {
  struct Step {
    Duration wait;
    const char* data;
  };
  // Each step waits, then types. The escape needs silence before the first character and after the
  // third, and no gap between them as long as the guard time. S12 counts fiftieths of a second, so
  // the default 50 is 1 s and S12=25 is 500 ms.
  struct Case {
    const char* name;
    const char* setup;
    std::vector<Step> steps;
    bool escapes;
  } cases[] = {
      {"guard before and after", "AT\r", {{1s, "+++"}, {1s, ""}}, true},
      {"one at a time", "AT\r", {{1s, "+"}, {900ms, "+"}, {900ms, "+"}, {1s, ""}}, true},
      {"too soon after data", "AT\r", {{500ms, "+++"}, {1s, ""}}, false},
      {"data before the guard after", "AT\r", {{1s, "+++"}, {500ms, "x"}, {1s, ""}}, false},
      {"gap too long", "AT\r", {{1s, "++"}, {1s, "+"}, {1s, ""}}, false},
      {"four escapes", "AT\r", {{1s, "++++"}, {1s, ""}}, false},
      {"shorter guard time", "ATS12=25\r", {{500ms, "+++"}, {500ms, ""}}, true},
      {"other escape character", "ATS2=45\r", {{1s, "---"}, {1s, ""}}, true},
      {"escape disabled", "ATS2=128\r", {{1s, "\x80\x80\x80"}, {1s, ""}}, false},
  };
  // Registers carry over from row to row, since reopen() keeps them. The rows that need the 1 s
  // guard must therefore stand before the one that sets S12=25: after it, "too soon after data"
  // with its 500 ms would escape.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    reopen();
    command(c.setup);
    auto line = call();
    std::string said;
    std::string data;
    for (const auto& step : c.steps) {
      said += pass(step.wait);
      said += command(step.data);
      data += step.data;
    }
    EXPECT_EQ(said, c.escapes ? kOk : "");
    EXPECT_EQ(line->sent, data);  // the escape characters go to the remote too
    EXPECT_TRUE(carrier());
    EXPECT_FALSE(line->released);
  }
}

TEST_F(ModemDeviceTest, CommandModeKeepsTheCallUntilHangup) {
  auto line = call();
  pass(1s);
  type("+++");
  EXPECT_EQ(pass(1s), kOk);
  // What the host sends during command mode is held back, then delivered after the CONNECT that
  // ATO gives.
  line->toModem = "held";
  EXPECT_EQ(command("ATI\r").find("held"), std::string::npos);
  EXPECT_EQ(command("ATO\r"), "ATO\r\r\nCONNECT 1200\r\nheld");
  type("data");
  // The commands typed in between never reached the host.
  EXPECT_EQ(line->sent, "+++data");
  pass(1s);
  type("+++");
  pass(1s);
  EXPECT_EQ(command("ATH\r"), "ATH\r" + kOk);
  EXPECT_TRUE(line->released);
  EXPECT_FALSE(carrier());
  EXPECT_EQ(command("ATO\r"), "ATO\r" + kNoCarrier);
}

TEST_F(ModemDeviceTest, RemoteCloseDropsCarrier) {
  for (bool inCommandMode : {false, true}) {
    SCOPED_TRACE(inCommandMode ? "command mode" : "data mode");
    auto line = call();
    if (inCommandMode) {
      pass(1s);
      type("+++");
      pass(1s);
    }
    // In data mode the host's last bytes must still come out ahead of NO CARRIER.
    line->toModem = inCommandMode ? "" : "bye";
    line->remoteCloses();
    EXPECT_EQ(output(), (inCommandMode ? "" : "bye") + kNoCarrier);
    EXPECT_FALSE(carrier());
    EXPECT_TRUE(line->released);
  }
}

// The port learns the carrier of every byte from the modem: CONNECT and the
// host's first screen right after it come with the carrier, even when they
// are read in one go; NO CARRIER comes without it.
TEST_F(ModemDeviceTest, EachByteComesWithTheCarrierItWasSentWith) {
  using Piece = std::pair<std::string, bool>;
  // Keeps each read apart instead of joining them. One read has a single carrier flag, so the port
  // has to end a read where the carrier changes.
  auto pieces = [&] {
    poll();
    std::vector<Piece> out;
    std::uint8_t buf[512];
    for (LineRead r; (r = port->readSome(buf, sizeof buf)).count > 0;)
      out.emplace_back(std::string(reinterpret_cast<char*>(buf), r.count), r.carrier);
    return out;
  };
  type("ATDT host:2323\r");
  auto line = net.lastCall();
  line->state = State::Open;
  // Polls without reading, so the echo and CONNECT are both still queued when the host's screen
  // arrives.
  poll();
  line->toModem = "\x1b[2J";
  EXPECT_EQ(pieces(), (std::vector<Piece>{{"ATDT host:2323\r", false},
                                          {"\r\nCONNECT 1200\r\n\x1b[2J", true}}));
  line->toModem = "bye";
  line->remoteCloses();
  EXPECT_EQ(pieces(), (std::vector<Piece>{{"bye", true}, {kNoCarrier, false}}));
}

TEST_F(ModemDeviceTest, DataGoesAsTheCallHasRoom) {
  auto line = call();
  line->room = 3;
  auto write = [&](std::string_view s) {
    return port->write(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
  };
  // The count says how much was taken; the caller has to offer the rest again, as "def" is below.
  EXPECT_EQ(write("abcdef"), 3u);
  EXPECT_EQ(port->readyInput() & kLineRoom, 0u);
  line->room = 100;
  EXPECT_EQ(port->readyInput() & kLineRoom, kLineRoom);
  EXPECT_EQ(write("def"), 3u);
  EXPECT_EQ(line->sent, "abcdef");
}

TEST_F(ModemDeviceTest, DtrDropEndsTheCallAndKeepsTheSettings) {
  command("ATE0S7=20S0=2\r");
  auto line = call();
  port.reset();  // the port closes
  EXPECT_TRUE(line->released);
  port = open(2400, 7);  // as a dial entry's parameters reopen it
  EXPECT_FALSE(carrier());
  EXPECT_EQ(command("AT\r"), kOk);  // command mode, no echo as before
  EXPECT_EQ(modem.settings().s[kCarrierWait], 20);
  // Still answering where it listened, with the same listener.
  EXPECT_EQ(modem.listeningAt(), kDefaultListen);
  // A second entry would mean that closing the port had dropped the listener and opened another.
  EXPECT_EQ(net.listens.size(), 1u);

  line = call();
  port->setDtr(false);
  EXPECT_TRUE(line->released);
  EXPECT_EQ(command("AT\r"), "");  // ignored while DTR is down
  port->setDtr(true);
  EXPECT_EQ(command("AT\r"), kOk);
}

TEST_F(ModemDeviceTest, TheProgramsHangupIsVerified) {
  // Close and reopen, "+++" CR, a pause, close and reopen, "ATH" CR.
  for (const char* form : {"ATV1\r", "ATV0\r"}) {
    command(form);
    auto line = call();
    reopen();
    // The reopened port is in command mode, so "+++" is a line without "AT": echoed and otherwise
    // ignored.
    EXPECT_EQ(command("+++\r"), "+++\r");
    pass(2s);
    reopen();
    std::string answer = command("ATH\r");
    // Either form of success will do, as the rounds differ in V1 and V0; the echoed "ATH" contains
    // neither.
    EXPECT_TRUE(answer.find("OK") != std::string::npos || answer.find('0') != std::string::npos)
        << answer;
    EXPECT_TRUE(line->released);
  }
}

TEST_F(ModemDeviceTest, AutoAnswerRingsAndAnswers) {
  EXPECT_EQ(command("ATS0=2\r"), "ATS0=2\r" + kOk);
  ASSERT_EQ(net.listens, std::vector<HostPort>{kDefaultListen});
  auto caller = net.ring();
  // The first ring comes at once and the next 2 s later, so with S0=2 the answer falls at 1.9 s +
  // 0.1 s.
  EXPECT_EQ(output(), "\r\nRING\r\n");
  EXPECT_TRUE(port->modemLines().ri);
  EXPECT_EQ(pass(1900ms), "");
  EXPECT_EQ(pass(100ms), "\r\nRING\r\n\r\nCONNECT 1200\r\n");
  EXPECT_TRUE(carrier());
  caller->toModem = "hello";
  EXPECT_EQ(output(), "hello");
  type("there");
  EXPECT_EQ(caller->sent, "there");

  auto second = net.ring();  // one call at a time
  output();
  EXPECT_TRUE(second->released);
  EXPECT_FALSE(caller->released);
}

// A telnet client calling in starts with its negotiation: the call turns to
// telnet, and the negotiation is not shown as text. Another copy of the
// program, which starts with text, is answered raw.
TEST_F(ModemDeviceTest, ACallerThatStartsWithIacIsAnsweredAsTelnet) {
  const std::string willTtype = "\xff\xfb\x18";
  const std::string dontTtype = "\xff\xfe\x18";
  for (const std::string& first : {willTtype + "hi", std::string("hi\xff")}) {
    const bool telnet = first == willTtype + "hi";
    SCOPED_TRACE(telnet ? "telnet client" : "raw caller");
    reopen();
    command("ATS0=1\r");
    auto caller = net.ring();
    // With S0=1 this poll both rings and answers; the text of that is dropped.
    output();
    // The raw caller ends with a byte of 255 to show that only the first byte decides.
    caller->toModem = first;
    EXPECT_EQ(output(), telnet ? "hi" : "hi\xff");
    // The modem offers its own terminal type but does not want the caller's, so WILL gets DONT.
    EXPECT_EQ(caller->sent, telnet ? TelnetCodec().start() + dontTtype : "");
  }
}

TEST_F(ModemDeviceTest, AnswerByCommandAfterRing) {
  // Naming an address starts the listener even though S0 is still 0.
  command("AT*L4000\r");
  ASSERT_EQ(net.listens, (std::vector<HostPort>{{"127.0.0.1", 4000}}));
  EXPECT_EQ(command("ATA\r"), "ATA\r" + kNoCarrier);  // nobody calls
  net.ring();
  std::string rings = output();
  // One ring at once and five more at 2 s steps make the six expected below.
  for (int i = 0; i < 5; ++i) rings += pass(2s);
  std::string ring = "\r\nRING\r\n";
  EXPECT_EQ(rings, ring + ring + ring + ring + ring + ring);  // S0=0 never answers by itself
  EXPECT_EQ(command("ATA\r"), "ATA\r\r\nCONNECT 1200\r\n");
  EXPECT_TRUE(carrier());
}

TEST_F(ModemDeviceTest, RingingStopsWhenTheCallerHangsUp) {
  command("ATS0=3\r");
  auto caller = net.ring();
  EXPECT_EQ(output(), "\r\nRING\r\n");
  caller->remoteCloses();
  // The second ring would be due now; the caller has gone, and as no call was ever connected there
  // is no NO CARRIER either.
  EXPECT_EQ(pass(2s), "");
  EXPECT_FALSE(port->modemLines().ri);
  EXPECT_EQ(pass(2s), "");
  EXPECT_TRUE(caller->released);
}

TEST_F(ModemDeviceTest, ListenerFollowsTheSettings) {
  net.listenFails = true;
  EXPECT_EQ(command("ATS0=1\r"), "ATS0=1\r\r\nERROR\r\n");
  // A listener that cannot start puts S0 back, so the register does not promise answers the modem
  // cannot give.
  EXPECT_EQ(modem.settings().s[kAutoAnswerRings], 0);
  net.listenFails = false;
  command("ATS0=1\r");
  EXPECT_EQ(command("AT*L?\r"), "AT*L?\r\r\n127.0.0.1:2323\r\n" + kOk);
  command("AT*L0.0.0.0:2424\r");
  EXPECT_EQ(modem.listeningAt(), (HostPort{"0.0.0.0", 2424}));
  command("ATZ\r");
  // The reset clears both S0 and the address given with *L, which leaves no reason to listen.
  EXPECT_EQ(modem.listeningAt(), std::nullopt);
  EXPECT_EQ(command("AT*L?\r"), "AT*L?\r\r\n127.0.0.1:2323 (not listening)\r\n" + kOk);
}

TEST_F(ModemDeviceTest, RateEmulationPacesReceivedBytes) {
  for (bool paced : {false, true}) {
    SCOPED_TRACE(paced ? "paced" : "unpaced");
    reopen(2400);  // 8N1: 10 bits a byte, 240 bytes a second
    command(paced ? "AT*R1\r" : "AT*R0\r");
    auto line = call();
    // Idle time must not be saved up as credit: after this second of silence the first poll still
    // gives one byte, not 240.
    pass(1s);
    line->toModem = std::string(480, 'x');
    std::size_t first = output().size();
    if (!paced) {
      EXPECT_EQ(first, 480u);
      continue;
    }
    EXPECT_EQ(first, 1u);
    PollSet set = poll();
    ASSERT_TRUE(set.wakeTime());
    EXPECT_GT(*set.wakeTime(), clock.monotonic());
    // One byte takes 1/240 s, about 4.2 ms.
    EXPECT_LE(*set.wakeTime(), clock.monotonic() + 5ms);
    EXPECT_EQ(pass(1s).size(), 240u);
    // 1 + 240 + 239 makes up the 480 bytes sent.
    EXPECT_EQ(pass(1s).size(), 239u);
  }
}

// A paced call whose far end has sent far more than the line could carry
// and hung up: what the modem holds still comes at the line speed, then
// NO CARRIER, not minutes of the far end's backlog first.
TEST_F(ModemDeviceTest, APacedCallEndsSoonAfterTheFarEndHangsUp) {
  reopen(2400);  // 240 bytes a second
  command("AT*R1\r");
  auto line = call();
  // At 240 bytes a second this would take almost seven minutes, while the loop below allows 30 s,
  // or about 7,200 bytes.
  line->toModem = std::string(100'000, 'x');
  pass(1s);
  line->remoteCloses();
  std::string shown;
  for (int s = 0; s < 30 && shown.find("NO CARRIER") == std::string::npos; ++s) shown += pass(1s);
  EXPECT_NE(shown.find("NO CARRIER"), std::string::npos) << shown.size() << " bytes shown";
  EXPECT_FALSE(carrier());
}

TEST_F(ModemDeviceTest, TransmitterIdleFollowsTheConnection) {
  EXPECT_TRUE(port->transmitterIdle());
  auto line = call();
  // Bytes the connection has taken but not yet sent on count as still in the transmitter.
  line->unsent = 10;
  EXPECT_FALSE(port->transmitterIdle());
  line->unsent = 0;
  EXPECT_TRUE(port->transmitterIdle());
}

TEST_F(ModemDeviceTest, OnePortAtATime) {
  try {
    // The fixture's own port is already open, so this one must throw.
    open();
    FAIL() << "a second open succeeded";
  } catch (const PlatformError& e) {
    EXPECT_EQ(e.code(), ErrorCode::DeviceUnavailable);
  }
  EXPECT_EQ(modem.describe("COM1:"),
            "COM1: is the built-in modem.  Call a host: ATDT host:port\n"
            "With ATS0=1 it answers calls on 127.0.0.1:2323.");
}

}  // namespace
}  // namespace zl
