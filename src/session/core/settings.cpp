/*
 * Supplies the template values of the settings and the lenient conversions from their texts to
 * numbers. The conversions do not fail: text without a number gives 0, and integers are held
 * within the range of int.
 */
#include "session/core/settings.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace zl {

namespace {
// Row i belongs to setting number i + 1, so the rows must stay in the order of the Setting enum.
constexpr std::string_view kTemplate[kSettingCount][2] = {
    {"Baud rate", "1200"},
    {"Parity", "N"},
    {"Data bits", "8"},
    {"Stop bits", "1"},
    {"Echo", "N"},
    {"Messages", "N"},
    {"Strip #1", "0"},
    {"Replace #1", "0"},
    {"Strip #2", "0"},
    {"Replace #2", "0"},
    {"Strip #3", "0"},
    {"Replace #3", "0"},
    {"Pacing p=", ""},
    {"Default drive", ""},
    {"Margin width", "70"},
    {"Screendump file", "SCRNDUMP.ZLK"},
    {"Redial delay", "30"},
    {"Connect prompt", "CONNECT"},
    {"Line 25 help", "N"},
    {"Foreground", "7"},
    {"Background", "0"},
    {"High inten.", "15"},
    {"Print port", "LPT1:"},
    {"Print init.", ""},
    {"Print width", "80"},
    {"Comm. port", "COM1:"},
    {"Comm. init.", ",CS,DS"},
    {"Modem init.", ""},
    {"C/R subst.", "}"},
};
}  // namespace

SessionSettings::SessionSettings() {
  loadTemplate();
}

void SessionSettings::loadTemplate() {
  for (int i = 0; i < kSettingCount; ++i)
    entries_[i] = {std::string(kTemplate[i][0]), std::string(kTemplate[i][1])};
}

// Collects the characters that form a number into a buffer and lets strtod convert just those, so
// trailing text is ignored: " 12abc" gives 12.
double textValue(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  std::string number;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) number += text[i++];
  bool digits = false;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
    number += text[i++];
    digits = true;
  }
  if (i < text.size() && text[i] == '.') {
    number += text[i++];
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
      number += text[i++];
      digits = true;
    }
  }
  if (!digits) return 0;
  // strtod knows no D exponent, so both letters become "e": "1D3" gives 1000.
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    std::string exp = "e";
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) exp += text[j++];
    bool expDigits = false;
    while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) {
      exp += text[j++];
      expDigits = true;
    }
    // An exponent letter without digits is dropped: "12E+" still gives 12.
    if (expDigits) number += exp;
  }
  double v = std::strtod(number.c_str(), nullptr);
  // An overflow such as "1E999" comes back infinite and counts as 0.
  return std::isfinite(v) ? v : 0;
}

int textInt(std::string_view text) {
  // Under the default rounding mode 2.5 gives 2 and 3.5 gives 4.
  double v = std::nearbyint(textValue(text));
  // Clamped before the cast, since converting an out-of-range double to int is undefined.
  if (v > 2147483647.0) return 2147483647;
  if (v < -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(v);
}

std::string toUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

}  // namespace zl
