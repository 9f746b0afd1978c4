/*
 * Turns a LineConfig into termios flags and maps baud rates to speed_t codes. applyLineSettings
 * gathers the framing bits from dataBitsFlag and parityFlags, then makes the caller's termios raw
 * and merges them in. Both public functions only compute values; applying the termios to a tty and
 * setting its speed are left to the caller.
 */
#include "serial/tty_settings.h"

#include <string>

#include "platform/platform_error.h"

namespace zl {

namespace {

struct StandardRate {
  long baud;
  speed_t code;
};
constexpr StandardRate kStandardRates[] = {
    {75, B75},         {110, B110},      {150, B150},     {300, B300},       {600, B600},
    {1200, B1200},     {1800, B1800},    {2400, B2400},   {4800, B4800},     {9600, B9600},
    {19200, B19200},   {38400, B38400},  {57600, B57600}, {115200, B115200}, {230400, B230400},
    {460800, B460800}, {921600, B921600}};

tcflag_t dataBitsFlag(int bits) {
  switch (bits) {
    case 5:
      return CS5;
    case 6:
      return CS6;
    case 7:
      return CS7;
    case 8:
      return CS8;
    default:
      throw PlatformError(ErrorCode::BadFileName, "data bits " + std::to_string(bits));
  }
}

// CMSPAR: the parity bit is fixed, 1 (mark) with PARODD, 0 (space) without.
tcflag_t parityFlags(char parity) {
  switch (parity) {
    case 'N':
      return 0;
    case 'E':
      return PARENB;
    case 'O':
      return PARENB | PARODD;
    case 'M':
      return PARENB | CMSPAR | PARODD;
    case 'S':
      return PARENB | CMSPAR;
    default:
      throw PlatformError(ErrorCode::BadFileName, std::string("parity ") + parity);
  }
}

}  // namespace

void applyLineSettings(termios& t, const LineConfig& line, bool parityCheck) {
  if (line.stopBits != 1 && line.stopBits != 2)
    throw PlatformError(ErrorCode::BadFileName, "stop bits " + std::to_string(line.stopBits));
  // Worked out before t is touched, so a throw for bad data bits or parity leaves it unchanged; 7,
  // E, 2 gives CS7 | PARENB | CSTOPB.
  tcflag_t framing =
      dataBitsFlag(line.dataBits) | parityFlags(line.parity) | (line.stopBits == 2 ? CSTOPB : 0);
  cfmakeraw(&t);
  t.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK | IGNPAR);
  if (parityCheck) t.c_iflag |= INPCK;
  // Old framing bits must go before the new ones are ORed in: cfmakeraw leaves CSTOPB and PARODD
  // as they were.
  t.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
  // CLOCAL: reads and writes go on without carrier; HUPCL drops DTR on close.
  t.c_cflag |= CLOCAL | CREAD | HUPCL | framing;
  // A blocking read waits for one byte, without a time limit.
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
}

std::optional<speed_t> standardRate(long baud) {
  for (const auto& r : kStandardRates)
    if (r.baud == baud) return r.code;
  return std::nullopt;
}

}  // namespace zl
