#include "serial/modem/telnet_codec.h"

namespace zl {

namespace {
std::string triple(std::uint8_t command, std::uint8_t option) {
  return {static_cast<char>(TelnetCodec::kIac), static_cast<char>(command),
          static_cast<char>(option)};
}
}  // namespace

bool TelnetCodec::weAgreeToDo(std::uint8_t option) {
  return option == kBinary || option == kSuppressGoAhead;
}

bool TelnetCodec::weAgreeToLetHim(std::uint8_t option) {
  return option == kBinary || option == kSuppressGoAhead || option == kEcho;
}

std::string TelnetCodec::start() {
  us_[kBinary].asked = true;
  him_[kBinary].asked = true;
  him_[kSuppressGoAhead].asked = true;
  return triple(kWill, kBinary) + triple(kDo, kBinary) + triple(kDo, kSuppressGoAhead);
}

// Answers a request only when it changes the option's state, so that two
// sides never loop (RFC 854, "don't acknowledge a request to enter a mode
// you're already in").
void TelnetCodec::negotiate(std::uint8_t command, std::uint8_t option, std::string& reply) {
  bool local = command == kDo || command == kDont;
  bool wantsOn = command == kDo || command == kWill;
  OptionState& st = local ? us_[option] : him_[option];
  bool agree = local ? weAgreeToDo(option) : weAgreeToLetHim(option);
  std::uint8_t yes = local ? kWill : kDo;
  std::uint8_t no = local ? kWont : kDont;
  bool asked = st.asked;
  st.asked = false;
  if (wantsOn) {
    if (!agree) {
      reply += triple(no, option);
    } else if (!st.on) {
      st.on = true;
      if (!asked) reply += triple(yes, option);
    }
  } else if (st.on) {
    st.on = false;
    if (!asked) reply += triple(no, option);
  }
}

void TelnetCodec::decode(const std::uint8_t* in, std::size_t n, std::string& data,
                         std::string& reply) {
  for (std::size_t i = 0; i < n; ++i) {
    std::uint8_t b = in[i];
    switch (parse_) {
      case Parse::Data:
        if (b == kIac) {
          parse_ = Parse::Iac;
          break;
        }
        if (b == 0 && afterCr_ && !receivesBinary()) {
          afterCr_ = false;
          break;
        }
        afterCr_ = b == '\r';
        data += static_cast<char>(b);
        break;
      case Parse::Iac:
        parse_ = Parse::Data;
        if (b == kIac) {
          afterCr_ = false;
          data += static_cast<char>(b);
        } else if (b >= kWill) {
          command_ = b;
          parse_ = Parse::Option;
        } else if (b == kSb) {
          parse_ = Parse::Sub;
        }  // other commands (NOP, GA, DM, AYT...) carry nothing for the line
        break;
      case Parse::Option:
        parse_ = Parse::Data;
        negotiate(command_, b, reply);
        break;
      case Parse::Sub:
        if (b == kIac) parse_ = Parse::SubIac;
        break;
      case Parse::SubIac:
        parse_ = b == kSe ? Parse::Data : Parse::Sub;
        break;
    }
  }
}

void TelnetCodec::encode(const std::uint8_t* in, std::size_t n, std::string& out) const {
  bool binary = sendsBinary();
  for (std::size_t i = 0; i < n; ++i) {
    out += static_cast<char>(in[i]);
    if (in[i] == kIac)
      out += static_cast<char>(kIac);
    else if (in[i] == '\r' && !binary)
      out += '\0';
  }
}

}  // namespace zl
