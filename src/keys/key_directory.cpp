/*
 * Shows the function key strings page by page and lets the user replace them. functionKeyDirectory
 * loops: drawDirectory paints the page held in s.state.keyPage, choose waits for a valid letter,
 * and the answer turns the page, starts revise or leaves. The list is drawn from
 * s.state.functionKeys, while revise opens the key file in s.scratch and reviseKey updates both.
 * Leaving by key goes through leave, which lets go of the key file before it calls reopenCapture;
 * a PlatformError goes to the error handler instead.
 */
#include "keys/key_directory.h"

#include <array>
#include <optional>

#include "console/cp437.h"
#include "console/keys.h"
#include "console/number_text.h"
#include "keys/function_key_file.h"
#include "session/core/apply_settings.h"
#include "session/core/channels.h"
#include "session/core/command_services.h"
#include "session/core/error_handler.h"
#include "session/core/line_editor.h"
#include "session/core/notices.h"
#include "session/core/session.h"

namespace zl {

namespace {

constexpr int kPages = 4;
constexpr int kWindowLeft = 39;
constexpr int kInner = 38;  // columns inside the frame
// The key number and " = " take 5 of the 38 inner columns, which leaves 33 for the string.
constexpr int kShownLength = 33;
constexpr std::array<std::string_view, kPages> kShiftNames = {"Func", " Alt", "Shft", "Ctrl"};

// Frame characters (CP437).
constexpr char kTopLeft = '\xd5', kTopRight = '\xb8', kBottomLeft = '\xd4', kBottomRight = '\xbe',
               kJoinLeft = '\xc6', kJoinRight = '\xb5', kDouble = '\xcd', kSingle = '\xc4',
               kVertical = '\xb3', kPointer = '\x10';

std::string side() {
  return std::string(1, kVertical);
}

// Rows 15 to 19: the separator, three empty rows and the bottom edge.
void drawFoot(Session& s) {
  writeAt(s, 15, kWindowLeft, kJoinLeft + std::string(kInner, kDouble) + kJoinRight);
  for (int row = 16; row <= 18; ++row)
    writeAt(s, row, kWindowLeft, side() + std::string(kInner, ' ') + side() + "   ");
  writeAt(s, 19, kWindowLeft, kBottomLeft + std::string(kInner, kDouble) + kBottomRight + "   ");
  s.con.setCursor({}, {}, true);
}

void drawDirectory(Session& s) {
  int page = s.state.keyPage;
  std::string_view shift = kShiftNames[page - 1];
  // The cursor stays hidden while the window is painted; drawFoot, called near the end, shows it
  // again.
  s.con.setCursor({}, {}, false);
  writeAt(s, 1, kWindowLeft, kTopLeft + std::string(kInner, kDouble) + kTopRight);
  writeAt(s, 2, kWindowLeft, side() + cp("    ═══ Function Key Directory ═══    ") + side());
  // The row must fill the 38 inner columns: 15 blanks, a 4-character shift name, 6 for " F1-10"
  // and 13 blanks. A name of another width in kShiftNames would push the right edge out of line.
  writeAt(s, 3, kWindowLeft, side() + std::string(15, ' '));
  writeHighlighted(s, shift);
  s.con.writeText(" F1-10" + std::string(13, ' ') + side());
  writeAt(s, 4, kWindowLeft, side());
  reversedColours(s);
  s.con.writeText("F-   Input String" + std::string(21, ' '));
  normalColours(s);
  s.con.writeText(side());
  for (int k = 1; k <= 10; ++k) {
    std::string number = std::to_string(k);
    writeAt(s, k + 4, kWindowLeft, side() + std::string(2 - number.size(), ' ') + number + " = ");
    // The table counts from 0 and pages from 1: on page 2, k = 3 gives 10 * 1 + 3 - 1 = 12, the
    // string of Alt-F3.
    showStoredField(s, s.state.functionKeys[10 * (page - 1) + k - 1], kShownLength);
    s.con.writeText(side() + "  ");
  }
  drawFoot(s);
  writeAt(s, 16, 40, "Press:  R to revise " + std::string(shift) + "-F assignments");
  writeAt(s, 17, 44, "F / B to page through directory");
  writeAt(s, 18, 48, "X to exit to terminal");
}

// The table entry (1-40) a function key revises, and its name as the
// prompt shows it ("Func-F 1", " Alt-F 3"). F1-F10 alone stand for the keys
// of the page shown.
struct KeyToRevise {
  int index;
  std::string name;
};

// The index counts from 1, unlike the table. A plain F4 on page 3 gives 10 * 2 + 3 + 1 = 24, the
// same entry as Shift-F4 (21 + 3) on whatever page is shown. A code outside the four ranges gives
// nullopt, and the caller beeps.
std::optional<KeyToRevise> keyToRevise(int code, int page) {
  auto named = [](int shift, int number, int index) {
    return KeyToRevise{index, std::string(kShiftNames[shift]) + "-F" + numberString(number)};
  };
  if (code >= scan::kF1 && code < scan::kF1 + 10)
    return named(page - 1, code - scan::kF1 + 1, 10 * (page - 1) + code - scan::kF1 + 1);
  if (code >= scan::kAltF1 && code < scan::kAltF1 + 10)
    return named(1, code - scan::kAltF1 + 1, 11 + code - scan::kAltF1);
  if (code >= scan::kShiftF1 && code < scan::kShiftF1 + 10)
    return named(2, code - scan::kShiftF1 + 1, 21 + code - scan::kShiftF1);
  if (code >= scan::kCtrlF1 && code < scan::kCtrlF1 + 10)
    return named(3, code - scan::kCtrlF1 + 1, 31 + code - scan::kCtrlF1);
  return std::nullopt;
}

// Rows 15 to 24 blank for the editing form (row 24 stops at column 79 so
// that nothing scrolls).
void clearForm(Session& s, char rule) {
  writeAt(s, 15, 1, std::string(80, rule));
  for (int row = 16; row <= 23; ++row) writeAt(s, row, 1, std::string(80, ' '));
  writeAt(s, 24, 1, std::string(79, ' '));
}

// The key file on channel 2; a foreign one is made new, said on the status line.
void openKeys(Session& s) {
  // Whatever file s.scratch still holds, such as the key file of an earlier revision, is let go
  // before the key file is opened again.
  s.scratch.reset();
  FramedFile keys = openKeyFile(s.io.files, ownFilePath(s, s.derived.keyFilePath));
  s.scratch = std::move(keys.file);
  if (!keys.keptAs.empty())
    showStatus(s, keptAsideNotice(s.derived.keyFilePath, keys.keptAs, "key file"));
}

// The new string of one key, written to its record and put in the table.
void reviseKey(Session& s, const KeyToRevise& key) {
  // Record 1 is the header, so key 1 lives in record 2. The read comes before the form is drawn
  // and before anything is changed.
  std::string record = s.scratch->readRecord(key.index + 1, kKeyRecordSize);
  clearForm(s, kDouble);
  s.con.setCursor({}, {}, true);
  writeAt(s, 16, 1, "New input string for " + key.name + ":");
  writeAt(s, 20, 1, std::string(80, kSingle));
  writeAt(s, 21, 8, std::string(kEnterSymbol) + " to leave key unchanged");
  writeAt(s, 22, 1, "<space>" + std::string(kEnterSymbol) + " to clear key");
  writeAt(s, 23, 1, "Carraige return will automatically be sent at the end of each string");
  writeAt(s, 17, 1, std::string(1, kPointer));
  // An empty answer keeps the text just read from the file, not the one in the table, so the two
  // agree afterwards even if they differed. Exactly one space clears the key; two spaces are
  // stored as a string.
  std::string answer = editLine(s, static_cast<int>(kKeyTextWidth), EditMode::Plain);
  std::string text = keyRecordText(record);
  if (answer == " ")
    text.clear();
  else if (!answer.empty())
    text = answer;
  // The file is written first: if that throws, the table keeps its old string.
  s.scratch->writeRecord(key.index + 1, keyRecord(text));
  s.state.functionKeys[key.index - 1] = text;
  clearForm(s, ' ');
}

// Revise mode: false when the user leaves the directory.
bool revise(Session& s) {
  drawFoot(s);
  openKeys(s);
  writeAt(s, 16, 40, "Press Func. key to revise:");
  writeAt(s, 18, 43, "or X to exit to terminal");
  for (;;) {
    // The prompt starts at column 40 and is 26 characters long, so the cursor waits right behind
    // it. It is set again on each pass.
    s.con.setCursor(16, 66);
    Key key = s.con.waitKey();
    if (!isExtended(key)) {
      if (toUpper(key) == 'X') return false;
      s.con.beep();
      continue;
    }
    if (auto target = keyToRevise(scanOf(key), s.state.keyPage)) {
      reviseKey(s, *target);
      return true;
    }
    s.con.beep();
  }
}

Next leave(Session& s) {
  s.scratch.reset();
  reopenCapture(s);
  s.con.clearScreen();
  return Next::top();
}

enum class Choice { Revise, NextPage, PreviousPage, Leave };

Choice choose(Session& s) {
  for (;;) {
    s.con.setCursor(16, 46);
    Key key = s.con.waitKey();
    Key upper = toUpper(key);
    if (upper == 'R') return Choice::Revise;
    if (upper == 'F') return Choice::NextPage;
    if (upper == 'B') return Choice::PreviousPage;
    if (upper == 'X') return Choice::Leave;
    s.con.beep();
    writeAt(s, 21, 76, std::string(isExtended(key) ? 2 : 1, ' '));
  }
}

}  // namespace

Next functionKeyDirectory(Session& s) {
  alert(s);
  int& page = s.state.keyPage;
  if (page == 0) page = 1;
  try {
    for (;;) {
      drawDirectory(s);
      switch (choose(s)) {
        case Choice::Revise:
          if (!revise(s)) return leave(s);
          break;
        case Choice::NextPage:
          // Wraps at the end: page 4 gives 4 % 4 + 1 = 1.
          page = page % kPages + 1;
          break;
        case Choice::PreviousPage:
          // Adding kPages - 2 keeps the left side of the remainder from going negative: page 1
          // gives 3 % 4 + 1 = 4, page 3 gives 5 % 4 + 1 = 2.
          page = (page + kPages - 2) % kPages + 1;
          break;
        case Choice::Leave:
          return leave(s);
      }
    }
  } catch (const PlatformError& e) {
    s.scratch.reset();
    resumeInLoop(s, e, Location::KeyDirectory);
  }
}

}  // namespace zl
