/*
 * Checks the settings file's text in both directions, and how numbers are read out of setting
 * values. The template text is the common reference: default settings must format to exactly it,
 * and most damaged files are cut from it by searching for its markers and line ends. A change to
 * its first items or its markers therefore reaches the parsing cases too.
 */
#include "session/core/settings_file.h"

#include <gtest/gtest.h>

namespace zl {
namespace {

const char* kTemplateFile =
    "\"INITIALIII\"\r\n"
    "\"Baud rate\",\"1200\"\r\n"
    "\"Parity\",\"N\"\r\n"
    "\"Data bits\",\"8\"\r\n"
    "\"Stop bits\",\"1\"\r\n"
    "\"Echo\",\"N\"\r\n"
    "\"Messages\",\"N\"\r\n"
    "\"Strip #1\",\"0\"\r\n"
    "\"Replace #1\",\"0\"\r\n"
    "\"Strip #2\",\"0\"\r\n"
    "\"Replace #2\",\"0\"\r\n"
    "\"Strip #3\",\"0\"\r\n"
    "\"Replace #3\",\"0\"\r\n"
    "\"Pacing p=\",\"\"\r\n"
    "\"Default drive\",\"\"\r\n"
    "\"Margin width\",\"70\"\r\n"
    "\"Screendump file\",\"SCRNDUMP.ZLK\"\r\n"
    "\"Redial delay\",\"30\"\r\n"
    "\"Connect prompt\",\"CONNECT\"\r\n"
    "\"Line 25 help\",\"N\"\r\n"
    "\"Foreground\",\"7\"\r\n"
    "\"Background\",\"0\"\r\n"
    "\"High inten.\",\"15\"\r\n"
    "\"Print port\",\"LPT1:\"\r\n"
    "\"Print init.\",\"\"\r\n"
    "\"Print width\",\"80\"\r\n"
    "\"Comm. port\",\"COM1:\"\r\n"
    "\"Comm. init.\",\",CS,DS\"\r\n"
    "\"Modem init.\",\"\"\r\n"
    "\"C/R subst.\",\"}\"\r\n"
    "\"INITIALIII\"\r\n";

TEST(SettingsFile, TemplateIsWrittenByteForByte) {
  EXPECT_EQ(formatSettingsFile(SessionSettings()), kTemplateFile);
}

// The commas and the C/R stand inside quotes, so they must neither split an item nor end its line.
TEST(SettingsFile, RoundTripKeepsCommasEmptyValuesAndControlCharacters) {
  SessionSettings s;
  s.value(kCommInit) = ",CS500,DS,CD";
  s.value(kModemInit) = "ATZ\rATX4";
  s.value(kPrintInit) = "";
  s.value(kDefaultDrive) = "B:";
  SessionSettings back;
  // A value that differs from the one in the file shows that parsing overwrites what was there;
  // otherwise a skipped item would go unnoticed.
  back.value(kBaudRate) = "garbage";
  ASSERT_EQ(parseSettingsFile(formatSettingsFile(s), back), SettingsParse::Ok);
  EXPECT_EQ(back, s);
}

// ReadFailed stands for items that run out or broken quoting, BadMarker for a readable line with
// the wrong marker text.
TEST(SettingsFile, DamagedFiles) {
  std::string good = kTemplateFile;
  // The same marker opens the file, so the search runs from the end; a forward search would find
  // position 0 and leave nothing.
  std::string withoutLastLine = good.substr(0, good.rfind("\"INITIALIII\""));
  std::string lastMarkerWrong = withoutLastLine + "\"INITIALIIX\"\r\n";
  struct Case {
    const char* name;
    std::string text;
    SettingsParse expected;
  } cases[] = {
      {"empty", "", SettingsParse::ReadFailed},
      {"first line X", "X\r\n" + good.substr(good.find('\n') + 1), SettingsParse::BadMarker},
      {"last line missing", withoutLastLine, SettingsParse::ReadFailed},
      {"closing marker wrong", lastMarkerWrong, SettingsParse::BadMarker},
      {"extra line after the marker", good + "\"extra\",\"line\"\r\n", SettingsParse::Ok},
      {"unclosed quote", "\"INITIALIII\r\n", SettingsParse::ReadFailed},
      {"text after a closing quote", "\"INITIALIII\"x\r\n", SettingsParse::ReadFailed},
      {"unquoted items with blanks",
       good.substr(0, good.find('\n') + 1) + "  Baud rate , 2400 \r\n" +
           good.substr(good.find("\"Parity")),
       SettingsParse::Ok},
      {"LF line ends",
       [&] {
         std::string t = good;
         for (std::size_t p; (p = t.find("\r\n")) != std::string::npos;) t.erase(p, 1);
         return t;
       }(),
       SettingsParse::Ok},
  };
  for (const Case& c : cases) {
    SessionSettings s;
    EXPECT_EQ(parseSettingsFile(c.text, s), c.expected) << c.name;
  }
  SessionSettings s;
  // Index 7 is the row with unquoted items; a row inserted before it shifts this number. The
  // blanks around the key and the value must be gone.
  ASSERT_EQ(parseSettingsFile(cases[7].text, s), SettingsParse::Ok);
  EXPECT_EQ(s.key(kBaudRate), "Baud rate");
  EXPECT_EQ(s.value(kBaudRate), "2400");
}

// Reading stops at the first character that cannot continue the number, so " 12x" is 12 and "1e"
// is 1. Halves round to the even neighbour: 2.5 gives 2, 3.5 gives 4.
TEST(SettingsValues, LeadingNumberOfText) {
  struct Case {
    const char* text;
    double value;
    int rounded;
  } cases[] = {
      {"", 0, 0},        {"abc", 0, 0},   {"70", 70, 70},    {" 12x", 12, 12},
      {"-1", -1, -1},    {"2.5", 2.5, 2}, {"3.5", 3.5, 4},   {".5", 0.5, 0},
      {"1E2", 100, 100}, {"+7", 7, 7},    {"300", 300, 300}, {"1e", 1, 1},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(textValue(c.text), c.value) << c.text;
    EXPECT_EQ(textInt(c.text), c.rounded) << c.text;
  }
}

}  // namespace
}  // namespace zl
