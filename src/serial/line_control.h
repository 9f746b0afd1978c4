#pragma once
// The 8250's register offsets and the line control register's encoding of the
// framing: word length bits 0-1, stop bits bit 2, parity bits 3-5, break
// bit 6, divisor latch access bit 7.

#include <cstdint>
#include <string_view>

#include "serial/open_string.h"

namespace zl {

// The base address of the adapter a port name stands for: exactly "COM1:" is
// the first adapter's, any other name the second's.
inline int registerBase(std::string_view portName) {
  return portName == "COM1:" ? 0x3F8 : 0x2F8;
}

inline constexpr int kDivisorLow = 0;  // with DLAB set
inline constexpr int kDivisorHigh = 1;
inline constexpr int kLineControl = 3;
inline constexpr int kLineStatus = 5;
inline constexpr int kModemStatus = 6;

inline constexpr std::uint8_t kLcrBreak = 0x40;
inline constexpr std::uint8_t kLcrDlab = 0x80;

// The UART clock divided by 16: the rate of divisor 1.
inline constexpr long kUartBaseRate = 115200;

std::uint8_t framingBits(const LineConfig& line);
// The framing that the bits 0-5 of `lcr` select, at `baud`.
LineConfig framingOf(std::uint8_t lcr, long baud);
// The divisor latch value of a rate; 0 for a rate above the base rate.
std::uint16_t divisorFor(long baud);

}  // namespace zl
