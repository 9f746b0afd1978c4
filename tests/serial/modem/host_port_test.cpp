/*
 * Checks the reading and writing of host addresses and the phone book that turns dialled numbers
 * into them. Addresses go through parseHostPort with 23 as the port to use when the text has none,
 * and hostPortText writes them back. The phone book is parsed from text with good and wrong lines
 * mixed, then searched, to show that a wrong line costs only itself.
 */
#include <gtest/gtest.h>

#include "serial/modem/host_port.h"
#include "serial/modem/phone_book.h"

namespace zl {
namespace {

TEST(HostPort, Parses) {
  // The default port stands in only when there is no colon: "host:" is refused, not read as port
  // 23. Port 0 is accepted, 65536 is not.
  struct Case {
    const char* text;
    std::optional<HostPort> hp;
  } cases[] = {
      {"bbs.example.org", HostPort{"bbs.example.org", 23}},
      {"bbs.example.org:2323", HostPort{"bbs.example.org", 2323}},
      {"127.0.0.1:0", HostPort{"127.0.0.1", 0}},
      {"[::1]:23", HostPort{"::1", 23}},
      {"[::1]", HostPort{"::1", 23}},
      {"host:", std::nullopt},
      {"host:65536", std::nullopt},
      {"host:2x", std::nullopt},
      {":23", std::nullopt},
      {"two words", std::nullopt},
      {"[::1", std::nullopt},
      {"[::1]x", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parseHostPort(c.text, 23), c.hp) << c.text;
  // An IPv6 host gets its brackets back, as its own colons would otherwise run into the port.
  EXPECT_EQ(hostPortText({"::1", 23}), "[::1]:23");
  EXPECT_EQ(hostPortText({"127.0.0.1", 2323}), "127.0.0.1:2323");
}

TEST(PhoneBook, MapsNumbersByTheirDigits) {
  EXPECT_TRUE(isPhoneNumber("1 (555) 123-4567,,+"));
  // No digit is needed to pass as a number; a dot or a colon rules it out.
  EXPECT_TRUE(isPhoneNumber("- --- --- ----"));
  EXPECT_FALSE(isPhoneNumber("127.0.0.1"));
  EXPECT_FALSE(isPhoneNumber("5551234:23"));

  PhoneBook book = PhoneBook::parse(
      "# my boards\n"
      "555-1234 = bbs.example.org:2323   # the club\r\n"
      "  1 (800) 555-0000=other.example.org\n"
      "no number = x.example.org:23\n"
      "555-9999 = not a host\n"
      "555-8888\n"
      "555-2000 = art.example.org:23 ANSI-BBS\n"
      "555-3000 = [::1]:2323\tvt102   # the router\n"
      "555-4000 = x.example.org pc\n"
      "555-5000 = x.example.org vt100\n");
  using E = Emulation;
  // Only digits count in a lookup, so "5551234" and "555 1234" find the same entry. A number with
  // no digits finds nothing.
  struct Case {
    const char* number;
    std::optional<PhoneBookEntry> entry;
  } cases[] = {
      {"5551234", PhoneBookEntry{{"bbs.example.org", 2323}, std::nullopt}},
      {"555 1234", PhoneBookEntry{{"bbs.example.org", 2323}, std::nullopt}},
      {"1-800-555-0000", PhoneBookEntry{{"other.example.org", 23}, std::nullopt}},
      {"555-9999", std::nullopt},
      {"555-8888", std::nullopt},
      {"- --- --- ----", std::nullopt},
      // An emulation after the address, in either case; an unknown one
      // makes the line wrong.
      {"555-2000", PhoneBookEntry{{"art.example.org", 23}, E::AnsiBbs}},
      {"555-3000", PhoneBookEntry{{"::1", 2323}, E::Vt102}},
      {"555-4000", PhoneBookEntry{{"x.example.org", 23}, E::Pc}},
      {"555-5000", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(book.find(c.number), c.entry) << c.number;
  // A file that cannot be read gives an empty book, not an error.
  EXPECT_EQ(PhoneBook::load("/nonexistent/zephlink.pbk").find("5551234"), std::nullopt);
}

}  // namespace
}  // namespace zl
