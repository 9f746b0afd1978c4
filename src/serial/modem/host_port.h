#pragma once
// A TCP end point as the modem's commands name it: "host", "host:port" or
// "[v6 address]:port".

#include <optional>
#include <string>
#include <string_view>

namespace zl {

struct HostPort {
  std::string host;
  int port = 23;
  bool operator==(const HostPort&) const = default;
};

// Parses the text; a missing port gives `defaultPort`. Port 0 is accepted
// (a listener then takes any free port). Malformed text gives nullopt.
std::optional<HostPort> parseHostPort(std::string_view text, int defaultPort);

// "host:port", with brackets around an IPv6 address.
std::string hostPortText(const HostPort& hp);

}  // namespace zl
