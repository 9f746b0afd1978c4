/*
 * Converts between end point text and host and port; only the form is checked, so an accepted host
 * may still not resolve.
 */
#include "serial/modem/host_port.h"

#include <cctype>

namespace zl {

namespace {

bool hostChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_';
}

std::optional<int> parsePort(std::string_view digits) {
  // Five digits stay below 100000, so the sum cannot overflow before the range check.
  if (digits.empty() || digits.size() > 5) return std::nullopt;
  int port = 0;
  for (char c : digits) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    port = port * 10 + (c - '0');
  }
  if (port > 65535) return std::nullopt;
  return port;
}

}  // namespace

std::optional<HostPort> parseHostPort(std::string_view text, int defaultPort) {
  std::string_view host;
  std::string_view rest;
  if (!text.empty() && text.front() == '[') {
    auto close = text.find(']');
    if (close == std::string_view::npos || close == 1) return std::nullopt;
    host = text.substr(1, close - 1);
    for (char c : host)
      if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.')
        return std::nullopt;
    rest = text.substr(close + 1);
  } else {
    auto colon = text.find(':');
    host = text.substr(0, colon);
    // The colon stays in `rest`, so "host:" fails on its empty port instead of taking the default.
    // An IPv6 address without brackets is refused here too: "fe80::1" leaves ":1" as the port.
    rest = colon == std::string_view::npos ? std::string_view{} : text.substr(colon);
    if (host.empty()) return std::nullopt;
    for (char c : host)
      if (!hostChar(c)) return std::nullopt;
  }
  int port = defaultPort;
  if (!rest.empty()) {
    if (rest.front() != ':') return std::nullopt;
    auto p = parsePort(rest.substr(1));
    if (!p) return std::nullopt;
    port = *p;
  }
  return HostPort{std::string(host), port};
}

std::string hostPortText(const HostPort& hp) {
  // A host with a colon gets back the brackets that parsing removed; without them the port could
  // not be told apart.
  bool v6 = hp.host.find(':') != std::string::npos;
  return (v6 ? "[" + hp.host + "]" : hp.host) + ":" + std::to_string(hp.port);
}

}  // namespace zl
