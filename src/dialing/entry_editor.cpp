/*
 * Walks the user through the fields of a dial entry and repaints them on the page as they are
 * answered. The work is done on a DialEntry taken from the record buffer: the helpers change that
 * copy, and editEntry puts it back into the buffer before the last question. A refusal starts the
 * round again from the buffer, so the file is written only after a confirmed round. The record has
 * to be read before the first round, since empty answers keep what the buffer holds.
 */
#include "dialing/entry_editor.h"

#include <optional>

#include "dialing/directory_screen.h"
#include "dialing/directory_store.h"
#include "dialing/prompt_area.h"
#include "dialing/strip_text.h"
#include "session/core/command_services.h"
#include "session/core/line_editor.h"
#include "session/core/session.h"

namespace zl {

namespace {

namespace col = entry_column;

// The trailing spaces wipe what a longer value left on the page; a text already as wide as `width`
// comes back uncut.
std::string padded(std::string text, std::size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  return text;
}

std::string rightAligned(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// Asks on the question row; an empty answer keeps `field`.
void askText(Session& s, std::string_view label, int maxLen, std::string& field) {
  clearQuestionRow(s);
  std::string answer = ask(s, label, maxLen);
  if (!answer.empty()) field = answer;
}

void askLetter(Session& s, std::string_view label, char& field, bool upper) {
  clearQuestionRow(s);
  std::string answer = upper ? askUpper(s, label, 1) : ask(s, label, 1);
  if (!answer.empty()) field = answer[0];
}

// Y stays Y, an empty answer keeps the field, anything else is N.
void askYesNo(Session& s, std::string_view label, char& field) {
  std::string answer = askUpper(s, label, 1);
  if (!answer.empty()) field = answer == "Y" ? 'Y' : 'N';
}

void askLineParameters(Session& s, int row, DialEntry& e) {
  askText(s, "Baud rate: ", 4, e.entryBaud);
  showEntryText(s, row, col::kBaud, rightAligned(e.entryBaud, kBaudWidth));
  askLetter(s, "Parity: ", e.entryParity, true);
  showEntryText(s, row, col::kParity, std::string(1, e.entryParity));
  askLetter(s, "# data bits: ", e.entryDataBits, false);
  showEntryText(s, row, col::kDataBits, std::string(1, e.entryDataBits));
  askLetter(s, "# stop bits: ", e.entryStopBits, false);
  showEntryText(s, row, col::kStopBits, std::string(1, e.entryStopBits));
}

// The strip editor. True when a new text was taken, false when the old one
// is kept.
bool editStripText(Session& s, DialEntry& e) {
  // Each turn of the outer loop starts afresh with the old text and the question whether to change
  // it, so after a text that is turned down the user can still back out and keep the old one.
  for (;;) {
    clearPromptArea(s);
    showEntryText(s, 22, 1, "old strip/cnvt string: " + e.entryStripText);
    s.con.setCursor(23, 1);
    if (askUpper(s, "change this (y/n)? ", 1) != "Y") {
      // Twenty blanks cover the 19 characters of the question and its one-character answer.
      writeAt(s, 23, 1, std::string(20, ' '));
      return false;
    }
    writeAt(s, 24, 1, "(please refer to instructions in RA-Comm)");
    std::string text;
    for (;;) {
      s.con.setCursor(23, 1);
      // The limit of 24 is three full groups of 8; the filling adds the closing slashes. An empty
      // answer becomes 26 slashes, which count as 0 groups, so it means no stripping and does not
      // keep the old text.
      text = filledStripText(ask(s, "new strip/cnvt string: ", 24));
      writeAt(s, 21, 40, "new string ok (y/n)?" + std::string(20, ' '));
      s.con.setCursor(21, 61);
      // Only N asks for the text again; an empty answer accepts it.
      if (toUpper(editLine(s, 1, EditMode::Plain)) != "N") break;
      writeAt(s, 23, 1, std::string(79, ' '));
    }
    std::optional<int> groups = stripGroupCount(text);
    if (!groups) {
      s.con.beep();
      continue;
    }
    // Count and text are set together, and only after the text has passed the check, so a rejected
    // text leaves the entry as it was.
    e.entryStripCount = *groups;
    e.entryStripText = text;
    return true;
  }
}

// Stripping: kept, none, or a new text. True when it changed.
bool askStripping(Session& s, DialEntry& e) {
  for (;;) {
    std::string answer = askUpper(s, "Strip/convert characters (y/n)? ", 1);
    if (answer.empty()) return false;
    if (answer == "0" || answer == "N") {
      e.entryStripCount = 0;
      e.entryStripText = noStripText();
      return true;
    }
    if (answer == "Y") return editStripText(s, e);
    s.con.beep();
    clearQuestionRow(s);
  }
}

void askPacing(Session& s, int row, DialEntry& e) {
  clearQuestionRow(s);
  std::string answer = ask(s, "Pacing? p=", 3);
  // The answer is stored in the case it was typed in, so it is not upper-cased, and both n and N
  // have to be tested. The length is set with the text each time, to keep the two in step.
  if (answer == "0" || answer == "N" || answer == "n") {
    e.entryPacing = "N";
    e.entryPacingLength = 0;
    showEntryText(s, row, col::kPacing, "  N  ");
  } else if (!answer.empty()) {
    e.entryPacing = answer;
    e.entryPacingLength = static_cast<int>(answer.size());
    showEntryText(s, row, col::kPacing, "p=" + padded(answer, kPacingWidth));
  }
}

void askRemaining(Session& s, int row, DialEntry& e) {
  clearQuestionRow(s);
  askYesNo(s, "Echo on (y/n)? ", e.entryEcho);
  showEntryText(s, row, col::kEcho, std::string(1, e.entryEcho));
  clearQuestionRow(s);
  askYesNo(s, "Messages on (y/n)? ", e.entryMessages);
  showEntryText(s, row, col::kMessages, std::string(1, e.entryMessages));
  clearQuestionRow(s);
  // A new text leaves questions on rows 21 to 24, so the whole area is blanked. When the old one
  // is kept, the editor has blanked row 23 itself and askPacing blanks row 22.
  if (askStripping(s, e)) {
    clearPromptArea(s);
    showEntryText(s, row, col::kStrip,
                  e.entryStripCount == 0 ? std::string("N") : std::to_string(e.entryStripCount));
  }
  askPacing(s, row, e);
}

}  // namespace

void editEntry(Session& s, DirectoryStore& dir, int entry, const std::string& typed) {
  const int row = entryRow(s.state.dialing.dirPage, entry);
  // Read once, outside the loop: reading again after a refusal would overwrite the answers just
  // put into the buffer. The row comes from dirPage, which has to be the page on the screen.
  dir.read(entryRecord(entry));
  for (;;) {
    // What the buffer holds is kept by empty answers: the stored entry, and
    // after a refused confirmation the answers just given.
    DialEntry e = dir.buffer().entry();
    clearPromptArea(s);
    s.con.setCursor(22, 1);
    std::string name = ask(s, "Name: ", kNameWidth);
    if (!name.empty()) e.entryName = name;
    showEntryText(s, row, col::kName, padded(e.entryName, kNameWidth + 1));

    clearQuestionRow(s);
    std::string phone = ask(s, "Phone number: ", kPhoneWidth);
    if (!phone.empty()) {
      e.phoneText = phone;
      e.phoneLength = static_cast<int>(phone.size());
    }
    showEntryText(s, row, col::kPhone, phoneColumn(e.phoneText));

    clearQuestionRow(s);
    // Y or an empty answer skips the detailed questions; any other answer opens them.
    if (!keeps(askUpper(s, "Communications parameters ok (y/n)? ", 1)))
      askLineParameters(s, row, e);

    clearQuestionRow(s);
    if (!keeps(askUpper(s, "Are the remaining parameters ok (y/n)? ", 1))) askRemaining(s, row, e);

    // The write further down stores the buffer and not `e`, so the answers have to be in it before
    // the question is confirmed.
    dir.buffer().putEntry(e);
    clearPromptArea(s);
    s.con.setCursor(22, 1);
    if (keeps(askUpper(s, "Is entry #" + typed + " ok (y/n)? ", 1))) {
      dir.write(entryRecord(entry));
      return;
    }
    writeAt(s, 22, 1, std::string(35, ' '));
  }
}

}  // namespace zl
