#include "session/commands/set_defaults.h"

#include <array>

#include "console/control_codes.h"
#include "console/cp437.h"
#include "session/core/apply_settings.h"
#include "session/core/command_services.h"
#include "session/core/error_handler.h"
#include "session/core/line_editor.h"
#include "session/core/notices.h"
#include "session/core/session.h"
#include "session/core/settings_loader.h"

namespace zl {

namespace {

constexpr int kHelpRow = 21;
constexpr int kQuestionRow = 22;

// Settings 1-15 in the left column from row 5, 16-29 in the right one.
struct Place {
  int row;
  int keyColumn;
  int valueColumn;
};

Place placeOf(int i) {
  if (i <= 15) return {i + 4, 1, 17};
  return {i - 11, 32, 48};
}

// A value and the blanks after it fill this many columns, clearing what a
// longer value left there.
std::size_t valueWidth(int i) {
  return i <= 14 ? 12 : 30;
}

int maxLength(int i) {
  return i == kDefaultDrive || i >= 16 ? 16 : 4;
}

bool typedInUpperCase(int i) {
  return i == kDefaultDrive || i == kCommInit;
}

void drawList(Session& s) {
  s.con.setCursor({}, {}, false);
  for (int i = 1; i <= kSettingCount; ++i) {
    Place p = placeOf(i);
    const std::string& value = s.settings.value(i);
    s.con.setCursor(p.row, p.keyColumn);
    s.con.writeText(s.settings.key(i));
    s.con.setCursor(p.row, p.valueColumn);
    showStored(s, value);
    if (value.size() < valueWidth(i))
      s.con.writeText(std::string(valueWidth(i) - value.size(), ' '));
  }
  s.con.setCursor({}, {}, true);
}

// Blanks in the normal colours (the help line's row is reversed).
void clearRow(Session& s, int row) {
  s.con.setCursor(row, 1);
  normalColours(s);
  s.con.writeText(std::string(80, ' '));
  s.con.setCursor(row, 1);
}

void helpLine(Session& s) {
  std::string e(kEnterSymbol);
  s.con.setCursor(kHelpRow, 1);
  reversedColours(s);
  s.con.writeText(" Enter " + e + " to leave unchanged - <space>" + e +
                  " for 'null' value - <ESC>" + e + " to quit ");
  normalColours(s);
  s.con.writeLine();
}

// Reads the new values into `values`; Esc and Enter keeps the rest.
void readValues(Session& s, std::array<std::string, kSettingCount>& values) {
  for (int i = 1; i <= kSettingCount; ++i) {
    Place p = placeOf(i);
    const std::string& shown = s.settings.value(i);
    int column =
        shown.empty() ? p.valueColumn + 3 : p.valueColumn + static_cast<int>(shown.size()) + 1;
    s.con.setCursor(p.row, column);
    std::string input = editLine(s, maxLength(i), EditMode::Plain);
    if (typedInUpperCase(i)) input = toUpper(input);
    if (input == std::string(1, kEscape)) {
      s.con.writeText(kEraseLeft);
      return;
    }
    if (input.empty()) continue;
    values[i - 1] = input == " " ? std::string() : input;
  }
}

// One key, echoed after the question.
Key ask(Session& s, std::string_view question) {
  clearRow(s, kQuestionRow);
  s.con.writeText(cp(question));
  Key key = s.con.waitKey();
  if (!isExtended(key)) s.con.writeText(key.text());
  return key;
}

void writeOrApply(Session& s, bool permanent) {
  if (!permanent) {
    applySettings(s);
    return;
  }
  try {
    // The file goes where the settings file was before the change; applying
    // then moves the later files to a new default drive.
    writeSettingsFile(s);
  } catch (const PlatformError& e) {
    resumeInLoop(s, e, Location::SettingsWrite);
  }
}

}  // namespace

Next setNewDefaults(Session& s) {
  Console& con = s.con;
  con.clearScreen();
  alert(s);
  con.writeLine(cp("═══ Set New Defaults ═══"));
  con.writeLine();
  reversedColours(s);
  con.writeText(" Present program defaults:" + std::string(53, ' '));
  normalColours(s);
  s.state.altKeysShown = false;
  drawList(s);

  std::array<std::string, kSettingCount> values;
  for (int i = 1; i <= kSettingCount; ++i) values[i - 1] = s.settings.value(i);
  helpLine(s);
  con.writeText(cp("═══ Enter new values"));
  readValues(s, values);

  Key ok = ask(s, "═══ New values ok (y/n)?");
  con.writeLine();
  if (toUpper(ok) == 'N') {
    clearRow(s, kQuestionRow);
    clearRow(s, kHelpRow);
    con.writeLine("(default routine cancelled)");
  } else {
    for (int i = 1; i <= kSettingCount; ++i) s.settings.value(i) = values[i - 1];
    Key permanent = ask(s, "═══ Make these changes permanent (y/n)?");
    con.writeText(" ...wait");
    // applySettings() ends by putting the new defaults in force (open
    // string, echo, messages, strip and replace, pacing); the port takes the
    // new open string when it is next opened.
    writeOrApply(s, toUpper(permanent) == 'Y');
    noteRefusedSettings(s);
    drawList(s);
    clearRow(s, kQuestionRow);
    clearRow(s, kHelpRow);
  }
  normalColours(s);
  redrawStatusLine(s);
  showNotices(s);
  con.writeLine(proceedBanner());
  return Next::top();
}

}  // namespace zl
