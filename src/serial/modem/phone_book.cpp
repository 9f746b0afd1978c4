/*
 * Turns phone book text into a list in file order and searches it by digits alone. Loading passes
 * the whole file to the parser, which keeps a line only if its number, address and optional
 * emulation are all valid.
 */
#include "serial/modem/phone_book.h"

#include <cctype>
#include <fstream>
#include <sstream>

namespace zl {

namespace {

std::string digitsOf(std::string_view text) {
  std::string d;
  for (char c : text)
    if (std::isdigit(static_cast<unsigned char>(c))) d += c;
  return d;
}

std::string_view trimmed(std::string_view s) {
  auto first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  auto last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

}  // namespace

bool isPhoneNumber(std::string_view dialString) {
  // An empty string passes as well, so parse() checks separately for digits.
  return dialString.find_first_not_of("0123456789-() +,") == std::string_view::npos;
}

PhoneBook PhoneBook::parse(std::string_view text) {
  PhoneBook book;
  while (!text.empty()) {
    auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    // The comment goes first, so a "=" behind "#" does not make an entry.
    line = line.substr(0, line.find('#'));
    auto eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    std::string_view number = trimmed(line.substr(0, eq));
    std::string digits = digitsOf(number);
    std::string_view rest = trimmed(line.substr(eq + 1));
    std::size_t blank = rest.find_first_of(" \t");
    auto target = parseHostPort(rest.substr(0, blank), 23);
    // Letters must be refused here because digitsOf() would silently drop them. Port 0 parses, but
    // cannot be called.
    if (!isPhoneNumber(number) || digits.empty() || !target || target->port == 0) continue;
    PhoneBookEntry entry{std::move(*target), std::nullopt};
    if (blank != std::string_view::npos) {
      entry.emulation = emulationNamed(trimmed(rest.substr(blank)));
      // An unknown emulation name drops the whole line, not just the name.
      if (!entry.emulation) continue;
    }
    book.entries_.emplace_back(std::move(digits), std::move(entry));
  }
  return book;
}

PhoneBook PhoneBook::load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  return parse(text.str());
}

std::optional<PhoneBookEntry> PhoneBook::find(std::string_view number) const {
  std::string digits = digitsOf(number);
  // The first match in file order wins: "555-1234" and "(555) 1234" both compare as "5551234".
  for (const auto& [d, entry] : entries_)
    if (d == digits) return entry;
  return std::nullopt;
}

}  // namespace zl
