#pragma once
// The settings of the built-in modem that AT commands change: the
// S-registers, echo, result code form and the TCP extensions (*T, *L, *R).
// They survive a close and reopen of the port; ATZ and AT&F restore the
// defaults.

#include <array>
#include <cstdint>
#include <optional>

#include "serial/modem/host_port.h"

namespace zl {

// Register numbers.
enum SRegister : int {
  kAutoAnswerRings = 0,  // answer after this many rings; 0 = do not answer
  kRingCount = 1,        // rings of the present call
  kEscapeChar = 2,       // above 127 disables the escape
  kCrChar = 3,
  kLfChar = 4,
  kBsChar = 5,
  kCarrierWait = 7,  // seconds a dial waits for the connection
  kGuardTime = 12,   // silence around the escape, in 1/50 s
};

// Whether an outgoing call speaks telnet (AT*T).
enum class TelnetUse : int {
  Raw = 0,     // bytes pass as they are
  Telnet = 1,  // telnet, also on answered calls
  ByPort = 2,  // telnet on port 23, or when the host starts with IAC; raw otherwise
};

inline const HostPort kDefaultListen{"127.0.0.1", 2323};

struct ModemSettings {
  std::array<std::uint8_t, 256> s = defaultRegisters();
  bool echo = true;
  bool verbose = true;
  bool quiet = false;
  TelnetUse telnet = TelnetUse::ByPort;
  // Named by AT*L: the modem listens there even with S0 = 0 (ATA answers).
  std::optional<HostPort> listenAt;
  bool rateEmulation = false;

  static constexpr std::array<std::uint8_t, 256> defaultRegisters() {
    std::array<std::uint8_t, 256> r{};
    r[kEscapeChar] = '+';
    r[kCrChar] = '\r';
    r[kLfChar] = '\n';
    r[kBsChar] = 8;
    r[kCarrierWait] = 50;
    r[kGuardTime] = 50;
    return r;
  }
  bool wantsListener() const { return s[kAutoAnswerRings] > 0 || listenAt.has_value(); }
  const HostPort& listenAddress() const { return listenAt ? *listenAt : kDefaultListen; }
  bool operator==(const ModemSettings&) const = default;
};

}  // namespace zl
