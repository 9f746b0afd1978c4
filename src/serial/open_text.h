#pragma once
#include <string>

namespace zl {

// The port open text: port name + "baud,parity,data,stop" + options, as in
// COM1:1200,N,8,1,CS,DS. A port name without its ':' (a device path typed as
// /dev/ttyUSB0) gets one, so that the name can be told from the baud rate.
std::string openText(const std::string& portName, const std::string& parameters,
                     const std::string& options);

// The parameter text of an open text: what follows the port name, cut to
// `length` characters ("1200,N,8,1" from COM1:1200,N,8,1,CS,DS).
std::string parameterText(const std::string& openText, std::size_t length);

}  // namespace zl
