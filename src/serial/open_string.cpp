/*
 * Turns an open string into an OpenSpec, or throws BadFileName with the whole string quoted. The
 * text is cut at its last colon; what follows is split at commas into trimmed upper-case items. Up
 * to four of them are read by position as baud, parity, data bits and stop bits, and the rest are
 * applied as options. The port name keeps its own case, as device paths depend on it.
 */
#include "serial/open_string.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <vector>

#include "platform/platform_error.h"

namespace zl {

namespace {

constexpr std::array<long, 16> kBaudRates = {75,   110,  150,  300,   450,   600,   1200,   1800,
                                             2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400};
constexpr int kMaxWaitMs = 65535;

// Takes the text as typed, not the upper-cased items, so the message shows what the user wrote.
[[noreturn]] void badName(std::string_view text, std::string_view why) {
  throw PlatformError(ErrorCode::BadFileName,
                      std::string(why) + " in open string \"" + std::string(text) + "\"");
}

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// Empty items are kept, because a position counts even when nothing stands in it: "1200,,8" gives
// "1200", "" and "8". Empty text gives one empty item, so "COM1:" alone takes every default.
std::vector<std::string> splitItems(std::string_view s) {
  std::vector<std::string> items;
  for (;;) {
    auto comma = s.find(',');
    items.push_back(upper(trimmed(s.substr(0, comma))));
    if (comma == std::string_view::npos) return items;
    s.remove_prefix(comma + 1);
  }
}

// A whole decimal number, or nothing when the text holds anything else.
std::optional<long> decimal(std::string_view s) {
  // from_chars takes a minus sign but no plus sign or leading space, so callers check the range
  // themselves. A number too large for long also gives nothing.
  long value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
}

// The options that carry a wait in milliseconds: "CS", "CS0", "CS500".
std::optional<int>* waitOption(OpenSpec& spec, std::string_view item) {
  // Matches on two letters alone; what follows them is checked as a number by applyOption, so
  // "CSX" ends as a bad wait.
  std::string_view name = item.substr(0, 2);
  if (name == "CS") return &spec.ctsWaitMs;
  if (name == "DS") return &spec.dsrWaitMs;
  if (name == "CD") return &spec.cdWaitMs;
  return nullptr;
}

// Matches by prefix so that "CS500" counts as an option. A longer word such as "RSX" also ends the
// positional items, and applyOption then refuses it as unknown.
bool isOption(std::string_view item) {
  static constexpr std::array<std::string_view, 8> kNames = {"CS", "DS", "CD",  "RS",
                                                             "LF", "PE", "BIN", "ASC"};
  return std::any_of(kNames.begin(), kNames.end(),
                     [&](std::string_view n) { return item.starts_with(n); });
}

void applyOption(OpenSpec& spec, std::string_view item, std::string_view text) {
  if (item.empty()) return;  // ",," between options
  if (auto* wait = waitOption(spec, item)) {
    std::string_view digits = item.substr(2);
    // A bare "CS" stores 0, which differs from leaving the option out, where the field stays
    // empty.
    auto ms = digits.empty() ? std::optional<long>(0) : decimal(digits);
    if (!ms || *ms < 0 || *ms > kMaxWaitMs) badName(text, "bad wait");
    *wait = static_cast<int>(*ms);
  } else if (item == "RS") {
    spec.rtsOff = true;
  } else if (item == "LF") {
    spec.lineFeeds = true;
  } else if (item == "PE") {
    spec.parityCheck = true;
  } else if (item != "BIN" && item != "ASC") {
    badName(text, "unknown option");
  }
}

}  // namespace

OpenSpec parseOpenString(std::string_view text) {
  // The name ends at the last colon: the line's items hold none, and a
  // device named by its place on the bus (/dev/serial/by-path/...) has
  // colons of its own.
  auto colon = text.rfind(':');
  if (colon == std::string_view::npos || colon == 0) badName(text, "no port name");
  OpenSpec spec;
  spec.port = std::string(text.substr(0, colon + 1));

  // BASIC's defaults for what is left out: 300 baud, even parity, 7 data bits,
  // 1 stop bit (2 at 75 and 110 baud).
  spec.line = LineConfig{300, 'E', 7, 1};
  // Kept apart from spec.line until the baud rate is known, since the default depends on it.
  std::optional<int> stopBits;

  std::vector<std::string> items = splitItems(text.substr(colon + 1));
  // The positional items come first; an option ends them early.
  std::size_t i = 0;
  // In "110,CS" the loop stops at item 1 with the baud rate set, and CS goes to the option loop
  // below. In "1200,N,8,1,CS" it stops because four items have been read.
  for (; i < items.size() && i < 4 && !isOption(items[i]); ++i) {
    const std::string& item = items[i];
    // An empty position keeps its default.
    if (item.empty()) continue;
    if (i == 1) {
      if (item.size() != 1 || std::string_view("NEOSM").find(item[0]) == std::string_view::npos)
        badName(text, "bad parity");
      spec.line.parity = item[0];
      continue;
    }
    auto value = decimal(item);
    if (!value) badName(text, "not a number");
    if (i == 0) {
      if (std::find(kBaudRates.begin(), kBaudRates.end(), *value) == kBaudRates.end())
        badName(text, "bad baud rate");
      spec.line.baud = *value;
    } else if (i == 2) {
      if (*value < 5 || *value > 8) badName(text, "bad data bits");
      spec.line.dataBits = static_cast<int>(*value);
    } else {
      if (*value < 1 || *value > 2) badName(text, "bad stop bits");
      stopBits = static_cast<int>(*value);
    }
  }
  // A stated value wins: "110,N,8,1" has 1 stop bit, while "110,N,8" gets 2.
  spec.line.stopBits = stopBits.value_or(spec.line.baud <= 110 ? 2 : 1);
  // i carries on from the loop above, so a number or parity letter after the first option is
  // refused as unknown.
  for (; i < items.size(); ++i) applyOption(spec, items[i], text);
  return spec;
}

std::string portDevice(std::string_view portName) {
  if (portName.ends_with(':')) portName.remove_suffix(1);
  return std::string(portName);
}

}  // namespace zl
