#include "serial/modem/telnet_codec.h"

namespace zl {

namespace {

using T = TelnetCodec;

char byte(std::uint8_t b) {
  return static_cast<char>(b);
}

std::string triple(std::uint8_t command, std::uint8_t option) {
  return {byte(T::kIac), byte(command), byte(option)};
}

// IAC SB <payload, IAC doubled> IAC SE.
std::string subnegotiate(std::string_view payload) {
  std::string out{byte(T::kIac), byte(T::kSb)};
  for (char c : payload) {
    out += c;
    if (static_cast<std::uint8_t>(c) == T::kIac) out += c;
  }
  return out + byte(T::kIac) + byte(T::kSe);
}

bool weAgreeToDo(std::uint8_t option) {
  return option == T::kBinary || option == T::kSuppressGoAhead || option == T::kTerminalType ||
         option == T::kWindowSize;
}

bool weAgreeToLetHim(std::uint8_t option) {
  return option == T::kBinary || option == T::kSuppressGoAhead || option == T::kEcho;
}

std::string windowSize() {
  return subnegotiate(std::string{byte(T::kWindowSize), 0, byte(T::kColumns), 0, byte(T::kRows)});
}

}  // namespace

// A request is answered only when it changes the option's state, and a
// request we made is never answered (RFC 1143): an answer can only follow a
// change, so two sides cannot send each other requests for ever.
TelnetCodec::Step TelnetCodec::receive(State now, bool enable, bool supported) {
  if (enable) {
    if (now != State::No) return {State::Yes, Answer::None};
    return supported ? Step{State::Yes, Answer::Agree} : Step{State::No, Answer::Refuse};
  }
  if (now == State::Yes) return {State::No, Answer::Refuse};
  return {State::No, Answer::None};
}

std::string TelnetCodec::start() {
  us_[kBinary] = State::WantYes;
  him_[kBinary] = State::WantYes;
  him_[kSuppressGoAhead] = State::WantYes;
  return triple(kWill, kBinary) + triple(kDo, kBinary) + triple(kDo, kSuppressGoAhead);
}

void TelnetCodec::negotiate(std::uint8_t command, std::uint8_t option, std::string& reply) {
  bool local = command == kDo || command == kDont;
  State& state = local ? us_[option] : him_[option];
  State before = state;
  Step step = receive(before, command == kDo || command == kWill,
                      local ? weAgreeToDo(option) : weAgreeToLetHim(option));
  state = step.next;
  if (step.answer == Answer::Agree) reply += triple(local ? kWill : kDo, option);
  if (step.answer == Answer::Refuse) reply += triple(local ? kWont : kDont, option);
  if (local && option == kWindowSize && before != State::Yes && step.next == State::Yes)
    reply += windowSize();
}

void TelnetCodec::subnegotiation(std::string& reply) const {
  if (sub_.size() == 2 && static_cast<std::uint8_t>(sub_[0]) == kTerminalType &&
      static_cast<std::uint8_t>(sub_[1]) == kSend && us_[kTerminalType] == State::Yes)
    reply += subnegotiate(std::string{byte(kTerminalType), byte(kIs)} + terminalType_);
}

void TelnetCodec::decode(const std::uint8_t* in, std::size_t n, std::string& data,
                         std::string& reply) {
  for (std::size_t i = 0; i < n; ++i) decodeByte(in[i], data, reply);
}

void TelnetCodec::decodeByte(std::uint8_t b, std::string& data, std::string& reply) {
  switch (parse_) {
    case Parse::Data:
      if (b == kIac) {
        parse_ = Parse::Iac;
        return;
      }
      if (b == 0 && afterCr_ && !receivesBinary()) {
        afterCr_ = false;
        return;
      }
      afterCr_ = b == '\r';
      data += byte(b);
      return;
    case Parse::Iac:
      parse_ = Parse::Data;
      if (b == kIac) {
        afterCr_ = false;
        data += byte(b);
      } else if (b >= kWill) {
        command_ = b;
        parse_ = Parse::Option;
      } else if (b == kSb) {
        sub_.clear();
        parse_ = Parse::Sub;
      }  // other commands (NOP, GA, DM, AYT...) carry nothing for the line
      return;
    case Parse::Option:
      parse_ = Parse::Data;
      negotiate(command_, b, reply);
      return;
    case Parse::Sub:
      if (b == kIac)
        parse_ = Parse::SubIac;
      else
        subByte(b, data);
      return;
    case Parse::SubIac:
      if (b == kSe) {
        parse_ = Parse::Data;
        subnegotiation(reply);
      } else if (b == kIac) {
        parse_ = Parse::Sub;
        subByte(b, data);
      } else {
        // IAC and a command inside a subnegotiation: its IAC SE was lost.
        // The subnegotiation is dropped and the command acted on, as BSD
        // telnet does.
        parse_ = Parse::Iac;
        decodeByte(b, data, reply);
      }
      return;
  }
}

// One payload byte of a subnegotiation. Past the bound the subnegotiation is
// dropped and the byte is data.
void TelnetCodec::subByte(std::uint8_t b, std::string& data) {
  if (sub_.size() < kMaxSubnegotiation) {
    sub_ += byte(b);
    return;
  }
  parse_ = Parse::Data;
  afterCr_ = b == '\r';
  data += byte(b);
}

void TelnetCodec::encode(const std::uint8_t* in, std::size_t n, std::string& out) const {
  bool binary = sendsBinary();
  for (std::size_t i = 0; i < n; ++i) {
    out += byte(in[i]);
    if (in[i] == kIac)
      out += byte(kIac);
    else if (in[i] == '\r' && !binary)
      out += '\0';
  }
}

}  // namespace zl
