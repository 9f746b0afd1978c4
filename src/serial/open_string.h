#pragma once
// The port open string: port name, baud, parity, data bits, stop bits and the
// options, as in COM1:1200,N,8,1,CS,DS.

#include <optional>
#include <string>
#include <string_view>

namespace zl {

struct LineConfig {
  long baud = 1200;
  char parity = 'N';  // N, E, O, S, M
  int dataBits = 8;   // 5-8
  int stopBits = 1;   // 1 or 2
  bool operator==(const LineConfig&) const = default;
};

struct OpenSpec {
  std::string port;  // the name up to and including its ':' ("COM1:", "/dev/ttyUSB0:")
  LineConfig line;
  // CS, DS, CD: present when the option is given; the value is the wait in ms
  // (0 = do not wait).
  std::optional<int> ctsWaitMs;
  std::optional<int> dsrWaitMs;
  std::optional<int> cdWaitMs;
  bool rtsOff = false;       // RS: RTS is not raised
  bool lineFeeds = false;    // LF: a line feed is sent after each CR
  bool parityCheck = false;  // PE
};

// Parses an open string; a malformed or unsupported parameter throws
// PlatformError 64 (bad file name).
OpenSpec parseOpenString(std::string_view text);

// The device name of a port name: "COM1:" -> "COM1", "/dev/ttyS0:" -> "/dev/ttyS0".
std::string portDevice(std::string_view portName);

}  // namespace zl
