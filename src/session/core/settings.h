#pragma once
// The 29 stored settings: an ordered list of (key, value) texts.

#include <array>
#include <string>
#include <string_view>

namespace zl {

// Setting numbers, 1-based as in the settings file.
enum Setting : int {
  kBaudRate = 1,
  kParity,
  kDataBits,
  kStopBits,
  kEcho,
  kMessages,
  kStrip1,
  kReplace1,
  kStrip2,
  kReplace2,
  kStrip3,
  kReplace3,
  kPacing,
  kDefaultDrive,
  kMarginWidth,
  kScreendumpFile,
  kRedialDelay,
  kConnectPrompt,
  kLine25Help,
  kForeground,
  kBackground,
  kHighIntensity,
  kPrintPort,
  kPrintInit,
  kPrintWidth,
  kCommPort,
  kCommInit,
  kModemInit,
  kCrSubst,
};

inline constexpr int kSettingCount = 29;

struct SettingEntry {
  std::string key;
  std::string value;
  bool operator==(const SettingEntry&) const = default;
};

class SessionSettings {
 public:
  // The built-in template.
  SessionSettings();

  std::string& value(int setting) { return entries_[setting - 1].value; }
  const std::string& value(int setting) const { return entries_[setting - 1].value; }
  std::string& key(int setting) { return entries_[setting - 1].key; }
  const std::string& key(int setting) const { return entries_[setting - 1].key; }

  void loadTemplate();
  bool operator==(const SessionSettings&) const = default;

 private:
  std::array<SettingEntry, kSettingCount> entries_;
};

// A number as the program reads it from text: the leading decimal number
// (blanks skipped, optional sign, digits, point, exponent); 0 when none.
double textValue(std::string_view text);
// The same rounded to the nearest integer (halves to even).
int textInt(std::string_view text);

// Letters a-z become A-Z, nothing else changes.
std::string toUpper(std::string_view text);

}  // namespace zl
