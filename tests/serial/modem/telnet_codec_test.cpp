/*
 * Checks Telnet negotiation and data coding on byte strings alone, with no socket. Input goes
 * through a codec that parts it into data for the user and replies for the wire, and both are
 * compared exactly. The codec keeps its option states and any half-read command between calls, so
 * most checks start it first and then feed it the other side's bytes. Further checks take the
 * transition rule by itself, run two sides against each other until neither has anything to say,
 * and encode data before and after binary is agreed.
 */
#include <gtest/gtest.h>

#include <string>

#include "serial/modem/telnet_codec.h"

namespace zl {
namespace {

using T = TelnetCodec;

// Builds one three-byte negotiation command: cmd(T::kWill, 1) is ff fb 01.
std::string cmd(std::uint8_t command, std::uint8_t option) {
  return {char(T::kIac), char(command), char(option)};
}

// The pointer is into the string itself, so the string must outlive its use.
const std::uint8_t* bytes(const std::string& s) {
  return reinterpret_cast<const std::uint8_t*>(s.data());
}

// The codec appends to both strings, so output from several calls adds up here.
struct Decoded {
  std::string data;
  std::string reply;
};

// Decodes after the offers of a call, whole and byte by byte.
Decoded decode(const std::string& in, bool byteByByte, T& codec) {
  Decoded d;
  // Leaves our offers pending, so that WILL 0 in the input counts as an answer and not as a new
  // request. The offers themselves are dropped and never appear in reply.
  codec.start();
  if (byteByByte) {
    // One byte a call splits commands at each possible place, as short socket reads may.
    for (std::size_t i = 0; i < in.size(); ++i) codec.decode(bytes(in) + i, 1, d.data, d.reply);
  } else {
    codec.decode(bytes(in), in.size(), d.data, d.reply);
  }
  return d;
}

TEST(TelnetCodec, OffersBinaryAndSuppressGoAhead) {
  T codec;
  EXPECT_EQ(codec.start(), cmd(T::kWill, 0) + cmd(T::kDo, 0) + cmd(T::kDo, 3));
}

// Covers the rule as a plain function of the present state, whether the other side wants the
// option on, and whether we support it. A request that changes nothing gets no answer, which is
// what keeps two sides from acknowledging each other forever.
TEST(TelnetCodec, QMethodTransitions) {
  using S = T::State;
  using A = T::Answer;
  struct Case {
    S now;
    bool enable;
    bool supported;
    T::Step step;
  } cases[] = {
      {S::No, true, true, {S::Yes, A::Agree}},
      {S::No, true, false, {S::No, A::Refuse}},
      {S::Yes, true, true, {S::Yes, A::None}},      // already on: never acknowledged again
      {S::WantYes, true, true, {S::Yes, A::None}},  // the answer to our request
      {S::No, false, true, {S::No, A::None}},
      {S::No, false, false, {S::No, A::None}},
      {S::Yes, false, true, {S::No, A::Refuse}},
      {S::WantYes, false, true, {S::No, A::None}},  // our request refused
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << int(c.now) << (c.enable ? " enable" : " disable")
                                      << (c.supported ? " supported" : ""));
    EXPECT_EQ(T::receive(c.now, c.enable, c.supported), c.step);
  }
}

TEST(TelnetCodec, DecodesAndNegotiates) {
  const std::string nul(1, '\0');
  const std::string cr0 = "\r" + nul;
  const std::string se = "\xff\xf0";
  // Option 24 with code 1 asks for the terminal type; the answer carries code 0 and then the name.
  const std::string ttypeSend = "\xff\xfa\x18\x01" + se;
  // Width and height take two bytes each, high byte first: 0 and 'P' (0x50) are 80 columns, 0 and
  // 0x18 are 24 rows.
  const std::string windowSize = "\xff\xfa\x1f" + nul + "P" + nul + "\x18" + se;
  // 100 bytes over the limit: the codec gives up the subnegotiation there, and the remaining 100
  // come out as data ahead of "tail".
  const std::string unbounded(T::kMaxSubnegotiation + 100, 'z');
  struct Case {
    const char* name;
    std::string in;
    std::string data;
    std::string reply;
  } cases[] = {
      {"plain data", "hello", "hello", ""},
      {"doubled IAC",
       "a\xff\xff"
       "b",
       "a\xff"
       "b",
       ""},
      {"answers to our offers", cmd(T::kDo, 0) + cmd(T::kWill, 0) + cmd(T::kWill, 3), "", ""},
      {"server echo agreed", cmd(T::kWill, 1), "", cmd(T::kDo, 1)},
      {"we do not echo", cmd(T::kDo, 1), "", cmd(T::kWont, 1)},
      {"we agree to SGA", cmd(T::kDo, 3), "", cmd(T::kWill, 3)},
      {"other options refused", cmd(T::kDo, 39) + cmd(T::kWill, 5) + cmd(T::kDo, 32), "",
       cmd(T::kWont, 39) + cmd(T::kDont, 5) + cmd(T::kWont, 32)},
      {"no answer to a repeated request", cmd(T::kWill, 1) + cmd(T::kWill, 1), "", cmd(T::kDo, 1)},
      {"each change answered once", cmd(T::kWill, 1) + cmd(T::kWont, 1) + cmd(T::kWill, 1), "",
       cmd(T::kDo, 1) + cmd(T::kDont, 1) + cmd(T::kDo, 1)},
      {"server leaves binary", cmd(T::kWill, 0) + cmd(T::kWont, 0), "", cmd(T::kDont, 0)},
      {"refusal of our offer is not answered", cmd(T::kDont, 0) + cmd(T::kWont, 3), "", ""},
      {"terminal type sent when asked", cmd(T::kDo, 24) + ttypeSend + ttypeSend, "",
       cmd(T::kWill, 24) + "\xff\xfa\x18" + nul + "ANSI" + se + "\xff\xfa\x18" + nul + "ANSI" + se},
      {"terminal type not sent before it is agreed", ttypeSend, "", ""},
      {"window size sent once on agreement", cmd(T::kDo, 31) + cmd(T::kDo, 31), "",
       cmd(T::kWill, 31) + windowSize},
      {"subnegotiation skipped", "a" + std::string("\xff\xfa\x18\x01\xff\xff\x02\xff\xf0", 9) + "b",
       "ab", ""},
      {"subnegotiation without SE is bounded", "\xff\xfa" + unbounded + "tail",
       std::string(unbounded.size() - T::kMaxSubnegotiation, 'z') + "tail", ""},
      {"a command ends a subnegotiation that lost its SE",
       "\xff\xfa\x18\x01" + cmd(T::kWill, 1) + "x", "x", cmd(T::kDo, 1)},
      {"commands without options", "x\xff\xf1y\xff\xf9z", "xyz", ""},
      {"CR NUL is CR before binary", "a" + cr0 + "b\r\nc", "a\rb\r\nc", ""},
      {"binary keeps CR NUL", cmd(T::kWill, 0) + "a" + cr0, "a" + cr0, ""},
  };
  for (const auto& c : cases) {
    // Both ways must give the same data and replies, each from a fresh codec so that no agreed
    // option carries over between cases.
    for (bool byteByByte : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (byteByByte ? " (byte by byte)" : ""));
      T codec;
      Decoded d = decode(c.in, byteByByte, codec);
      EXPECT_EQ(d.data, c.data);
      EXPECT_EQ(d.reply, c.reply);
    }
  }
}

TEST(TelnetCodec, TerminalTypeIsTheOneInForce) {
  T codec("vt102");
  std::string in = cmd(T::kDo, 24) + "\xff\xfa\x18\x01\xff\xf0";
  Decoded d = decode(in, false, codec);
  // The NUL is added as a character because one inside a literal would end the string early.
  EXPECT_TRUE(d.reply.ends_with(std::string("\x18", 1) + '\0' + "vt102\xff\xf0"));
  codec.setTerminalType("xterm");
  std::string again = "\xff\xfa\x18\x01\xff\xf0";
  // Option 24 is still agreed, so the bare request is enough. The reply is appended after the
  // first one, and so the check looks at the end.
  codec.decode(bytes(again), again.size(), d.data, d.reply);
  EXPECT_TRUE(d.reply.ends_with(std::string("\x18", 1) + '\0' + "xterm\xff\xf0"));
}

// What an implementation that acknowledges every request would answer: the
// kind of peer that loops against another like it.
std::string acknowledgeAll(const std::string& wire) {
  std::string out;
  for (std::size_t i = 0; i + 2 < wire.size(); ++i) {
    auto c = std::uint8_t(wire[i + 1]);
    // WILL is the lowest of the four option commands, so this also passes over the marks that
    // begin and end a subnegotiation; its contents are stepped through byte by byte.
    if (std::uint8_t(wire[i]) != T::kIac || c < T::kWill) continue;
    std::uint8_t answer = c == T::kWill   ? T::kDo
                          : c == T::kDo   ? T::kWill
                          : c == T::kWont ? T::kDont
                                          : T::kWont;
    out += cmd(answer, std::uint8_t(wire[i + 2]));
    // With the loop's own step this moves on by the three bytes of a command.
    i += 2;
  }
  return out;
}

TEST(TelnetCodec, NegotiationComesToAnEnd) {
  const std::string hostRequests =
      cmd(T::kDo, 24) + cmd(T::kDo, 31) + cmd(T::kWill, 1) + cmd(T::kDo, 1) + cmd(T::kWill, 5);
  for (bool peerIsCodec : {true, false}) {
    SCOPED_TRACE(peerIsCodec ? "against itself" : "against a peer that acknowledges all");
    T ours;
    T peer;
    std::string toPeer = ours.start();
    // The requests join the peer's first message, so they cross our own offers on the way.
    std::string toUs = (peerIsCodec ? peer.start() : "") + hostRequests;
    int rounds = 0;
    // Each round delivers both messages and swaps in the replies; it ends once both are empty.
    // Against the peer that acknowledges all, the first round answers the requests, the second
    // takes the answers to our offers, the third takes acknowledgements and sends nothing.
    for (; rounds < 10 && !(toPeer.empty() && toUs.empty()); ++rounds) {
      std::string data, ourReply, peerReply;
      ours.decode(bytes(toUs), toUs.size(), data, ourReply);
      if (peerIsCodec)
        peer.decode(bytes(toPeer), toPeer.size(), data, peerReply);
      else
        peerReply = acknowledgeAll(toPeer);
      toPeer = ourReply;
      toUs = peerReply;
    }
    EXPECT_LT(rounds, 10);
    EXPECT_TRUE(ours.sendsBinary());
    EXPECT_TRUE(ours.receivesBinary());
    // The codec as a host refuses to take a window size.
    EXPECT_EQ(ours.local(T::kWindowSize), peerIsCodec ? T::State::No : T::State::Yes);
    // We refused option 5, and the peer's acknowledgement of that refusal must not turn it on.
    EXPECT_EQ(ours.remote(5), T::State::No);
  }
}

TEST(TelnetCodec, TracksAgreedOptions) {
  T codec;
  decode(cmd(T::kDo, 0) + cmd(T::kWill, 0), false, codec);
  EXPECT_TRUE(codec.sendsBinary());
  EXPECT_TRUE(codec.receivesBinary());
}

TEST(TelnetCodec, EncodesData) {
  const std::string all = [] {
    std::string s;
    for (int i = 0; i < 256; ++i) s += char(i);
    return s;
  }();
  // Without binary a CR goes out as CR NUL, even before LF, so "a\rb\r\n" grows from 5 bytes to 7.
  T nvt;  // nothing agreed yet
  T binary;
  std::string unused, reply;
  binary.start();
  // DO 0 from the other side answers our offer and turns binary on for sending, the direction
  // encode() depends on.
  std::string doBinary = cmd(T::kDo, 0);
  binary.decode(bytes(doBinary), doBinary.size(), unused, reply);

  struct Case {
    const T& codec;
    std::string in;
    std::string out;
  } cases[] = {
      {nvt,
       "a\xff"
       "b",
       "a\xff\xff"
       "b"},
      {nvt, "a\rb\r\n", std::string("a\r\0b\r\0\n", 7)},
      {binary, "a\rb\xff", "a\rb\xff\xff"},
  };
  for (const auto& c : cases) {
    std::string out;
    c.codec.encode(bytes(c.in), c.in.size(), out);
    EXPECT_EQ(out, c.out) << c.in;
  }

  // Every byte value survives encoding by one side and decoding by the other.
  std::string wire;
  binary.encode(bytes(all), all.size(), wire);
  T peer;
  // The wire is 257 bytes, as 0xff is doubled. WILL 0 in front puts the peer's receiving side into
  // binary, to match how the data was encoded.
  Decoded back = decode(cmd(T::kWill, 0) + wire, false, peer);
  EXPECT_EQ(back.data, all);
}

}  // namespace
}  // namespace zl
