#include <gtest/gtest.h>

#include <string>

#include "serial/modem/telnet_codec.h"

namespace zl {
namespace {

using T = TelnetCodec;

std::string cmd(std::uint8_t command, std::uint8_t option) {
  return {char(T::kIac), char(command), char(option)};
}

const std::uint8_t* bytes(const std::string& s) {
  return reinterpret_cast<const std::uint8_t*>(s.data());
}

struct Decoded {
  std::string data;
  std::string reply;
};

// Decodes after the offers of a call, whole and byte by byte.
Decoded decode(const std::string& in, bool byteByByte, T& codec) {
  Decoded d;
  codec.start();
  if (byteByByte) {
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

TEST(TelnetCodec, DecodesAndNegotiates) {
  const std::string cr0("\r\0", 2);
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
      {"other options refused", cmd(T::kDo, 24) + cmd(T::kWill, 5) + cmd(T::kDo, 31), "",
       cmd(T::kWont, 24) + cmd(T::kDont, 5) + cmd(T::kWont, 31)},
      {"no answer to a repeated request", cmd(T::kWill, 1) + cmd(T::kWill, 1), "", cmd(T::kDo, 1)},
      {"server leaves binary", cmd(T::kWill, 0) + cmd(T::kWont, 0), "", cmd(T::kDont, 0)},
      {"refusal of our offer is not answered", cmd(T::kDont, 0) + cmd(T::kWont, 3), "", ""},
      {"subnegotiation skipped", "a" + std::string("\xff\xfa\x18\x01\xff\xff\x02\xff\xf0", 9) + "b",
       "ab", ""},
      {"commands without options", "x\xff\xf1y\xff\xf9z", "xyz", ""},
      {"CR NUL is CR before binary", "a" + cr0 + "b\r\nc", "a\rb\r\nc", ""},
      {"binary keeps CR NUL", cmd(T::kWill, 0) + "a" + cr0, "a" + cr0, ""},
  };
  for (const auto& c : cases) {
    for (bool byteByByte : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (byteByByte ? " (byte by byte)" : ""));
      T codec;
      Decoded d = decode(c.in, byteByByte, codec);
      EXPECT_EQ(d.data, c.data);
      EXPECT_EQ(d.reply, c.reply);
    }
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
  T nvt;  // nothing agreed yet
  T binary;
  std::string unused, reply;
  binary.start();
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
  Decoded back = decode(cmd(T::kWill, 0) + wire, false, peer);
  EXPECT_EQ(back.data, all);
}

}  // namespace
}  // namespace zl
