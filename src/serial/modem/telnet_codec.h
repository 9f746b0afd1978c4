#pragma once
// Telnet (RFC 854) for a modem call in binary. Options are negotiated with the
// Q method of RFC 1143, so that no exchange of requests can loop. We perform
// BINARY (RFC 856), SUPPRESS-GO-AHEAD (RFC 858), TERMINAL-TYPE (RFC 1091:
// SEND is answered with the terminal type in force) and NAWS (RFC 1073: the
// window is 80 x 24); the server may perform BINARY, SGA and ECHO (RFC 857).
// Every other option is refused. Data bytes 0xFF are doubled on the way out
// and undone on the way in. Until the server sends in binary, its CR NUL is a
// bare CR; until we send in binary, our CR goes out as CR NUL.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zl {

class TelnetCodec {
 public:
  enum Option : std::uint8_t {
    kBinary = 0,
    kEcho = 1,
    kSuppressGoAhead = 3,
    kTerminalType = 24,
    kWindowSize = 31,
  };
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
  // TERMINAL-TYPE subnegotiation codes.
  static constexpr std::uint8_t kIs = 0;
  static constexpr std::uint8_t kSend = 1;

  static constexpr std::string_view kDefaultTerminalType = "ANSI";
  static constexpr std::uint8_t kColumns = 80;
  static constexpr std::uint8_t kRows = 24;
  // A subnegotiation longer than this is dropped and what follows is data
  // again, so that IAC SB without IAC SE cannot swallow the call.
  static constexpr std::size_t kMaxSubnegotiation = 512;

  // RFC 1143 states of one side of one option. We ask only to enable, and
  // only at the start of a call, so WANTNO and the queue bit never arise.
  enum class State : std::uint8_t { No, Yes, WantYes };
  enum class Answer : std::uint8_t { None, Agree, Refuse };
  struct Step {
    State next;
    Answer answer;
    bool operator==(const Step&) const = default;
  };
  // The Q method on receipt of WILL or DO (`enable`) or WONT or DONT for one
  // side of an option, given whether we support that side of it.
  static Step receive(State now, bool enable, bool supported);

  explicit TelnetCodec(std::string terminalType = std::string(kDefaultTerminalType))
      : terminalType_(std::move(terminalType)) {}
  // The type that later TTYPE SEND requests are answered with.
  void setTerminalType(std::string type) { terminalType_ = std::move(type); }

  // The offers sent when the call is made: WILL BINARY, DO BINARY, DO SGA.
  std::string start();
  // Received bytes: the data go to `data`, answers to the server to `reply`.
  void decode(const std::uint8_t* in, std::size_t n, std::string& data, std::string& reply);
  // Program data as they go on the connection.
  void encode(const std::uint8_t* in, std::size_t n, std::string& out) const;
  // A break on the line: IAC BREAK.
  static std::string breakSignal() { return {static_cast<char>(kIac), static_cast<char>(kBreak)}; }

  // The state of an option we perform, and of one the server performs.
  State local(std::uint8_t option) const { return us_[option]; }
  State remote(std::uint8_t option) const { return him_[option]; }
  bool sendsBinary() const { return us_[kBinary] == State::Yes; }
  bool receivesBinary() const { return him_[kBinary] == State::Yes; }

 private:
  enum class Parse { Data, Iac, Option, Sub, SubIac };

  void decodeByte(std::uint8_t b, std::string& data, std::string& reply);
  void subByte(std::uint8_t b, std::string& data);
  void negotiate(std::uint8_t command, std::uint8_t option, std::string& reply);
  void subnegotiation(std::string& reply) const;

  std::string terminalType_;
  std::array<State, 256> us_{};
  std::array<State, 256> him_{};
  Parse parse_ = Parse::Data;
  std::uint8_t command_ = 0;
  bool afterCr_ = false;
  std::string sub_;  // the subnegotiation being received, without IAC SB
};

}  // namespace zl
