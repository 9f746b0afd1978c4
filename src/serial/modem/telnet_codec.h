#pragma once
// Telnet (RFC 854) for a modem call in binary: agrees to BINARY (RFC 856) and
// SUPPRESS-GO-AHEAD (RFC 858) both ways and to the server's ECHO (RFC 857),
// refuses every other option and skips subnegotiations. Data bytes 0xFF are
// doubled on the way out and undone on the way in. Until the server sends in
// binary, its CR NUL is a bare CR; until we send in binary, our CR goes out
// as CR NUL.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace zl {

class TelnetCodec {
 public:
  enum Option : std::uint8_t { kBinary = 0, kEcho = 1, kSuppressGoAhead = 3 };
  enum Command : std::uint8_t {
    kSe = 240,
    kBreak = 243,
    kSb = 250,
    kWill = 251,
    kWont = 252,
    kDo = 253,
    kDont = 254,
    kIac = 255,
  };

  // The offers sent when the call is made: WILL BINARY, DO BINARY, DO SGA.
  std::string start();
  // Received bytes: the data go to `data`, answers to the server to `reply`.
  void decode(const std::uint8_t* in, std::size_t n, std::string& data, std::string& reply);
  // Program data as they go on the connection.
  void encode(const std::uint8_t* in, std::size_t n, std::string& out) const;
  // A break on the line: IAC BREAK.
  static std::string breakSignal() { return {static_cast<char>(kIac), static_cast<char>(kBreak)}; }

  bool sendsBinary() const { return us_[kBinary].on; }
  bool receivesBinary() const { return him_[kBinary].on; }

 private:
  struct OptionState {
    bool on = false;
    bool asked = false;  // our request waits for its answer
  };
  enum class Parse { Data, Iac, Option, Sub, SubIac };

  void negotiate(std::uint8_t command, std::uint8_t option, std::string& reply);
  static bool weAgreeToDo(std::uint8_t option);      // options we perform
  static bool weAgreeToLetHim(std::uint8_t option);  // options the server performs

  std::array<OptionState, 256> us_{};
  std::array<OptionState, 256> him_{};
  Parse parse_ = Parse::Data;
  std::uint8_t command_ = 0;
  bool afterCr_ = false;
};

}  // namespace zl
