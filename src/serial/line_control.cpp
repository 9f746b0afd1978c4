/*
 * Turns framing into the low six bits of a line control value and back, with one table serving
 * both directions for parity, and turns a rate into its divisor.
 */
#include "serial/line_control.h"

namespace zl {

namespace {

// Bits 3-5: parity enable, even parity select, stick parity.
struct ParityBits {
  char parity;
  std::uint8_t bits;
};
constexpr ParityBits kParityBits[] = {
    {'N', 0x00}, {'O', 0x08}, {'E', 0x18}, {'M', 0x28}, {'S', 0x38}};
constexpr std::uint8_t kParityMask = 0x38;
constexpr std::uint8_t kParityEnable = 0x08;
constexpr std::uint8_t kTwoStopBits = 0x04;

}  // namespace

std::uint8_t framingBits(const LineConfig& line) {
  // 5 to 8 data bits become 0 to 3: 8N1 gives 0x03, and 7E2 gives 0x02 | 0x04 | 0x18 = 0x1E.
  auto bits = static_cast<std::uint8_t>((line.dataBits - 5) & 0x03);
  if (line.stopBits == 2) bits |= kTwoStopBits;
  for (const auto& p : kParityBits)
    if (p.parity == line.parity) bits |= p.bits;
  return bits;
}

LineConfig framingOf(std::uint8_t lcr, long baud) {
  LineConfig line;
  line.baud = baud;
  line.dataBits = 5 + (lcr & 0x03);
  line.stopBits = (lcr & kTwoStopBits) ? 2 : 1;
  line.parity = 'N';
  if (lcr & kParityEnable)
    for (const auto& p : kParityBits)
      if (p.bits == (lcr & kParityMask)) line.parity = p.parity;
  return line;
}

std::uint16_t divisorFor(long baud) {
  // Rounds down: 9600 gives 12.
  return baud > 0 && baud <= kUartBaseRate ? static_cast<std::uint16_t>(kUartBaseRate / baud) : 0;
}

}  // namespace zl
