/*
 * Lets the user build the transfer table through prompts and turns the menu choice into what the
 * session does next. Adding, removing and listing work on the table and entry count in the session
 * state and come back to the menu; the other choices leave it for the terminal, host mode or a run
 * of the table. A row grows as fixed-width text, a name of 20 columns, a direction and then the
 * fields of columns 22-42, so that rowRequest can cut it apart by position.
 */
#include "wmodem/table_menu.h"

#include <string>
#include <string_view>

#include "console/control_codes.h"
#include "console/cp437.h"
#include "console/keys.h"
#include "console/number_text.h"
#include "session/core/command_services.h"
#include "session/core/file_exists.h"
#include "session/core/line_editor.h"
#include "session/core/session.h"
#include "session/core/settings.h"
#include "wmodem/exchange_run.h"
#include "wmodem/records.h"
#include "wmodem/transfer_table.h"

namespace zl {

namespace {

constexpr std::string_view kMenu =
    " <A>dd   <R>emove   <D>isplay   <H>ost   <T>erminal   <W>modem           (A) ";
constexpr std::string_view kOutOfRange = "       VALUE OUT OF RANGE       ";
constexpr int kRowsPerPage = 20;
constexpr int kBuildRow = 24;

// Keeps the cursor where it was while a prompt is answered on row 25, so
// that what the menu prints goes on in the rows that scroll.
class PromptCursor {
 public:
  explicit PromptCursor(Session& s) : s_(s), row_(s.con.cursorRow()), col_(s.con.cursorColumn()) {}
  ~PromptCursor() { s_.con.setCursor(row_, col_); }
  PromptCursor(const PromptCursor&) = delete;
  PromptCursor& operator=(const PromptCursor&) = delete;

 private:
  Session& s_;
  int row_, col_;
};

// A line answer read at `column` of row 25 in reverse video, upper-cased.
std::string askLine(Session& s, std::string_view prompt, int column, int maxLen) {
  PromptCursor keep(s);
  showStatus(s, prompt);
  s.con.setCursor(kStatusRow, column, true);
  reversedColours(s);
  std::string answer = toUpper(editLine(s, maxLen, EditMode::Plain));
  normalColours(s);
  return answer;
}

// A key answer, upper-cased, asked until it is one of `keys`; Enter counts
// as `enter` when one is given.
char askChoice(Session& s, std::string_view prompt, int column, std::string_view keys,
               char enter = 0) {
  PromptCursor keep(s);
  showStatus(s, prompt);
  for (;;) {
    s.con.setCursor(kStatusRow, column, true);
    const Key key = toUpper(s.con.waitKey());
    // With `enter` left at 0, Enter is passed over like a key outside `keys`, so the prompt for
    // the direction has no default.
    if (enter && key == kCarriageReturn) return enter;
    if (key.isCharacter() && keys.find(key.character()) != std::string_view::npos)
      return key.character();
  }
}

// The row being built, at row 24.
void showRow(Session& s, int n, std::string_view row) {
  s.con.setCursor(kBuildRow, 1);
  // The trailing blanks cover the end of a longer row: a name asked again shows 20 columns where
  // 21 stood.
  s.con.writeText(numberText(n) + "  " + std::string(row) + std::string(11, ' '));
}

void listRows(Session& s) {
  const SessionState& st = s.state;
  if (st.wmodemEntryCount == 0) return;
  s.con.writeLine();
  s.con.writeLine();
  for (int n = 1; n <= st.wmodemEntryCount; ++n) {
    s.con.setCursor(kBuildRow, 1);
    s.con.writeLine(numberText(n) + "   " + st.wmodemTable[n - 1]);
    if (n % kRowsPerPage != 0) continue;
    s.con.writeText("            Press SPACEBAR to continue ... ");
    while (s.con.waitKey() != Key(' ')) {
    }
    s.con.setCursor(kBuildRow, 1);
    s.con.clearToEndOfLine();
  }
  s.con.writeLine();
}

// The block size, the range and error detection of a row (its columns
// 22-42), as typed or the standard defaults.
std::string askFields(Session& s, int n, const std::string& row) {
  for (;;) {
    if (askChoice(s, "  Standard Defaults OK ? (Y)", 31, "YN", 'Y') == 'Y')
      return std::string(kStandardFields);
    // A buffer size of 4096 gives 3686, the fraction of 3686.4 being dropped.
    const int largest = static_cast<int>(static_cast<double>(s.state.bufferSize) * 0.9);
    std::string size = askLine(
        s, "  Blocksize to use  128 - " + std::to_string(largest) + "?  (512)", 41, kNumberWidth);
    if (size.empty()) size = "512";
    // The prompt names 128, but 100 is the smallest taken.
    const double value = textValue(size);
    if (value < 100 || value > largest) {
      s.state.statusText = kOutOfRange;
      s.con.setCursor(kBuildRow, 1, false);
      highlightStatus(s);
      continue;
    }
    // `row` keeps its 21 columns while the fields collect apart, so a refused size can start over
    // with nothing to undo.
    std::string fields = entryNumber(size);
    showRow(s, n, row + fields);
    std::string first = askLine(s, "  First block to transfer ?  (1)", 35, kNumberWidth);
    if (first.empty()) first = "1";
    fields += entryNumber(first);
    showRow(s, n, row + fields);
    std::string last = askLine(s, "  Last block to transfer or 0 for all ?  (0)", 47, kNumberWidth);
    if (last.empty()) last = "0";
    // Both the last block and the count go into the row: first 3 and last 10 add "00010" and
    // "00008".
    fields += entryNumber(last) + entryCount(first, last);
    showRow(s, n, row + fields);
    fields += askChoice(s, "  Use error detection ? (Y)", 30, "YN", 'Y');
    return fields;
  }
}

void addRow(Session& s) {
  SessionState& st = s.state;
  if (st.wmodemEntryCount == kTableRows) {
    s.con.writeLine("TABLE IS FULL !!");
    return;
  }
  const int n = ++st.wmodemEntryCount;
  std::string& row = st.wmodemTable[n - 1];
  // The row being added is the last in use, so clearing it and lowering the count leaves no gap.
  // Text left behind could be counted again by rowsInUse when the menu comes back.
  const auto drop = [&] {
    row.clear();
    --st.wmodemEntryCount;
  };
  std::string name;
  char direction = 'S';
  for (;;) {
    row.clear();
    name = askLine(s, "  Wmodem entry #" + numberString(n) + " filename :   (Quit) ", 43,
                   static_cast<int>(kFileNameWidth));
    if (name.empty()) return drop();
    row = entryName(name);
    showRow(s, n, row);
    direction = askChoice(s, "  <S>end or <R>eceive ?", 26, "SR");
    row += direction;
    showRow(s, n, row);
    // Only a file to send has to exist; when it is reported missing, the name is asked again and
    // the row starts anew.
    if (direction == 'R' || !reportMissingFile(s, name)) break;
  }
  if (direction == 'R' && fileExists(s, name)) {
    std::string answer;
    // Enter gives an empty answer, which fits neither letter, so overwriting needs an explicit Y.
    while (answer != "Y" && answer != "N")
      answer = askLine(s, "  File already exists ...Overwrite (y/n)?", 44, 1);
    if (answer == "N") return drop();
  }
  row += askFields(s, n, row);
  showRow(s, n, row);
  st.altKeysShown = false;
  redrawStatusLine(s);
  const char correct = askChoice(s, "  Is this entry correct ? (Y)", 32, "YN", 'Y');
  {
    PromptCursor keep(s);
    s.con.setCursor(kBuildRow, 1, false);
    s.con.writeText(std::string(78, ' '));
  }
  if (correct != 'Y') drop();
}

void removeRows(Session& s) {
  SessionState& st = s.state;
  for (;;) {
    if (st.wmodemEntryCount == 0) return;
    listRows(s);
    const std::string answer =
        askLine(s, "  Delete : <#> to delete   <A>ll entries   <Q>uit   ? (Q)", 60, 2);
    if (answer.empty() || answer == "Q") return;
    if (answer == "A") {
      st.wmodemTable.fill({});
      st.wmodemEntryCount = 0;
      return;
    }
    const double n = textValue(answer);
    if (n < 1 || n > kTableRows) continue;
    const int row = static_cast<int>(n);
    if (st.wmodemTable[row - 1].empty()) {
      s.con.writeLine(" Entry # " + answer + " is empty !");
      listRows(s);
      continue;
    }
    // The rows below move up and take new numbers: once 2 is gone, the former 3 is 2. The next
    // pass therefore lists the table again before asking.
    removeRow(st.wmodemTable, row);
    --st.wmodemEntryCount;
    s.con.writeLine();
  }
}

enum class Leave { kTerminal, kHost, kTable };

// Runs the menu until it is left.
Leave menu(Session& s) {
  SessionState& st = s.state;
  for (;;) {
    // Counts only up to the first empty row, so a gap would hide the rows after it; a count of 0
    // is left alone.
    if (st.wmodemEntryCount != 0) st.wmodemEntryCount = rowsInUse(st.wmodemTable);
    showStatus(s, kMenu);
    // An unknown key only beeps and waits again; a command that returns here ends the inner loop,
    // so the menu line its prompts overwrote is drawn again.
    bool again = false;
    while (!again) {
      Key key;
      {
        // The scope ends before the command runs, so the cursor is back where it was when the
        // command starts printing.
        PromptCursor keep(s);
        s.con.setCursor(kStatusRow, static_cast<int>(kMenu.size()) + 1, true);
        key = toUpper(s.con.waitKey());
      }
      if (key == kCarriageReturn) key = 'A';
      again = true;
      switch (key.character()) {
        case 'A':
          addRow(s);
          break;
        case 'R':
          removeRows(s);
          break;
        case 'D':
          listRows(s);
          break;
        case 'H':
          return Leave::kHost;
        case 'T':
          return Leave::kTerminal;
        case 'W':
          // An empty table leaves nothing to run, so W then means host mode.
          return st.wmodemEntryCount == 0 ? Leave::kHost : Leave::kTable;
        default:
          s.con.beep();
          again = false;
      }
    }
  }
}

}  // namespace

Next wmodemMenu(Session& s) {
  SessionState& st = s.state;
  switch (menu(s)) {
    case Leave::kTerminal:
      st.altKeysShown = false;
      redrawStatusLine(s);
      s.con.writeLine();
      return Next::top();
    case Leave::kHost:
      s.con.writeLine(cp("═══ Host mode active ═══"));
      return runExchange(s, ExchangePlan{.hostMode = true});
    case Leave::kTable:
      break;
  }
  // The requests keep the order of the table, and each carries its own range, block size and error
  // detection.
  ExchangePlan plan;
  for (int n = 1; n <= st.wmodemEntryCount; ++n)
    plan.rows.push_back(rowRequest(st.wmodemTable[n - 1]));
  return runExchange(s, plan);
}

}  // namespace zl
