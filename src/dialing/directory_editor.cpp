/*
 * Runs the revise prompt under the directory page and carries out one choice per call. Text
 * records are changed through the store's record buffer, clearing goes through its initialise, and
 * entries are handed to editEntry. A reply that fits nothing is asked for again.
 */
#include "dialing/directory_editor.h"

#include <string>

#include "dialing/directory_store.h"
#include "dialing/entry_editor.h"
#include "dialing/prompt_area.h"
#include "session/core/command_services.h"
#include "session/core/line_editor.h"
#include "session/core/session.h"
#include "session/core/settings.h"

namespace zl {

namespace {

constexpr int kReplyColumn = 20;

void showRevisePrompt(Session& s) {
  clearPromptArea(s);
  s.con.setCursor(21, 1, false);
  s.con.writeText("Revise/add entry #:       | or...");
  writeAt(s, 21, 39, "Enter:  M to change modem command");
  writeAt(s, 22, 43, "+ / - to change long distance #s");
  writeAt(s, 23, 47, "C to clear directory entries");
  writeAt(s, 24, 47, "X to exit to dialing prompt");
}

// The dialing command or a long distance prefix: whatever is typed, nothing
// too, is stored.
void editTextRecord(Session& s, DirectoryStore& dir, int record, const std::string& label) {
  clearPromptArea(s);
  // The label must not exceed 79 characters, as the subtraction is unsigned. The input starts one
  // blank after it: the 22 characters of "Modem dialing command:" put it in column 24.
  writeAt(s, 21, 1, label + std::string(79 - label.size(), ' '));
  s.con.setCursor(21, static_cast<int>(label.size()) + 2);
  // This changes the buffer and then the file; dialing memory gets the new text when showDirectory
  // next calls readTexts.
  dir.buffer().putPhone(editLine(s, 36, EditMode::Plain));
  dir.write(record);
}

void clearRange(Session& s, DirectoryStore& dir) {
  clearPromptArea(s);
  s.con.setCursor(21, 1);
  int first = textInt(ask(s, "Clear directory from entry #:", 2));
  // A first number below 1 becomes 61. With the last capped at 60 the range is then empty, and a
  // confirmed clear rewrites records 1 to 4 but no entry.
  if (first < 1) first = kDirEntryCount + 1;
  int last = textInt(ask(s, " ... through entry #:", 2));
  if (last > kDirEntryCount) last = kDirEntryCount;
  s.con.writeLine();
  if (askUpper(s, "-- Are you sure (y/n)? ", 1) == "Y") dir.initialise(first, last);
}

}  // namespace

void reviseDirectory(Session& s, DirectoryStore& dir) {
  showRevisePrompt(s);
  const int first = firstEntryOfPage(s.state.dialing.dirPage);
  for (;;) {
    s.con.setCursor(21, kReplyColumn, true);
    const std::string typed = toUpper(editLine(s, 2, EditMode::Revise));
    if (typed == "M") return editTextRecord(s, dir, kDialCommandRecord, "Modem dialing command:");
    if (typed == "+") return editTextRecord(s, dir, kLongDistPlusRecord, "Long distance +#:");
    if (typed == "-") return editTextRecord(s, dir, kLongDistMinusRecord, "Long distance -#:");
    if (typed == "C") return clearRange(s, dir);
    if (typed == "X") return;
    const int entry = textInt(typed);
    // Only entries on the page shown are accepted: with 15 to a page, a first of 16 admits 16 to
    // 30.
    if (entry >= first && entry < first + kEntriesPerPage) return editEntry(s, dir, entry, typed);
    s.con.beep();
    writeAt(s, 21, kReplyColumn, std::string(typed.size(), ' '));
  }
}

}  // namespace zl
