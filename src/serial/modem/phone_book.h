#pragma once
// The phone book "zephlink.pbk": telephone-style numbers mapped to the
// host:port that dialing them calls, so that dialing directory entries may
// keep numbers. One mapping a line, "555-1234 = bbs.example.org:23"; "#"
// starts a comment; numbers match when their digits are the same.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "serial/modem/host_port.h"

namespace zl {

inline constexpr std::string_view kPhoneBookName = "zephlink.pbk";

// A dial string made only of digits, dashes, blanks, parentheses, "+" and ","
// is a telephone number.
bool isPhoneNumber(std::string_view dialString);

class PhoneBook {
 public:
  // Lines that are not "number = host[:port]" are skipped.
  static PhoneBook parse(std::string_view text);
  // A missing or unreadable file gives an empty book.
  static PhoneBook load(const std::string& path);

  std::optional<HostPort> find(std::string_view number) const;

 private:
  std::vector<std::pair<std::string, HostPort>> entries_;  // digits, target
};

}  // namespace zl
