#pragma once
// The phone book "zephlink.pbk": telephone-style numbers mapped to the
// host:port that dialing them calls, so that dialing directory entries may
// keep numbers. One mapping a line, "555-1234 = bbs.example.org:23", and
// after the address perhaps the emulation the call wants ("pc", "ansi-bbs"
// or "vt102"); "#" starts a comment; numbers match when their digits are the
// same.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/emulation.h"
#include "serial/modem/host_port.h"

namespace zl {

inline constexpr std::string_view kPhoneBookName = "zephlink.pbk";

// A dial string made only of digits, dashes, blanks, parentheses, "+" and ","
// is a telephone number.
bool isPhoneNumber(std::string_view dialString);

struct PhoneBookEntry {
  HostPort target;
  std::optional<Emulation> emulation;
  bool operator==(const PhoneBookEntry&) const = default;
};

class PhoneBook {
 public:
  // Lines that are not "number = host[:port] [emulation]" are skipped.
  static PhoneBook parse(std::string_view text);
  // A missing or unreadable file gives an empty book.
  static PhoneBook load(const std::string& path);

  std::optional<PhoneBookEntry> find(std::string_view number) const;

 private:
  std::vector<std::pair<std::string, PhoneBookEntry>> entries_;  // digits, entry
};

}  // namespace zl
