/*
 * Draws the directory page: the dialing command and prefixes on top, the entries below a heading,
 * then the prompt. The texts pass from the file through dialing memory to the screen, while each
 * entry is read and formatted directly. All reads share the store's one record buffer.
 */
#include "dialing/directory_screen.h"

#include <cstdio>

#include "console/cp437.h"
#include "console/number_text.h"
#include "dialing/directory_store.h"
#include "dialing/prompt_area.h"
#include "session/core/command_services.h"
#include "session/core/session.h"

namespace zl {

namespace {

constexpr std::size_t kPhoneColumnWidth = 14;
constexpr std::size_t kPrefixShown = 24;

void showPrompt(Session& s) {
  writeAt(s, 21, 1, "Dial entry #:             | or...");
  writeAt(s, 21, 39, "Enter: R to revise or add to directory");
  writeAt(s, 22, 46, "M for manual dialing");
  writeAt(s, 23, 42, "F / B to page through directory");
  writeAt(s, 24, 46, "X to exit to terminal");
  writeAt(s, 25, 27, "| For long distance service, precede entry # with +/-");
}

}  // namespace

int entryRow(int page, int entry) {
  // The heading is in row 4, so the page's first entry stands in row 5 and its fifteenth in row
  // 19.
  return 4 + (entry - firstEntryOfPage(page) + 1);
}

std::string phoneColumn(const std::string& phoneText) {
  if (phoneText.size() >= kPhoneColumnWidth)
    return phoneText.substr(phoneText.size() - kPhoneColumnWidth);
  return std::string(kPhoneColumnWidth - phoneText.size(), ' ') + phoneText;
}

std::string entryLine(int number, const DialEntry& e) {
  char num[12];
  std::snprintf(num, sizeof num, "%2d", number);
  // The gaps must match entry_column: number and dash fill columns 1 to 3, the 24-character name 4
  // to 27, and after two blanks the phone starts at 30. This holds for texts at their full field
  // width, as decodeEntry gives them.
  std::string line = std::string(num) + "-" + e.entryName + "  " + phoneColumn(e.phoneText) +
                     "   " + e.entryBaud + "-" + e.entryParity + "-" + e.entryDataBits + "-" +
                     e.entryStopBits + "    " + e.entryEcho + "    " + e.entryMessages + "   ";
  line += e.entryStripCount == 0 ? " N " : numberText(e.entryStripCount);
  line += "  ";
  line += e.entryPacingLength == 0 ? "  N" : "p=" + e.entryPacing;
  return line;
}

void showEntryText(Session& s, int row, int col, std::string_view text) {
  s.con.setCursor(row, col);
  showStored(s, text);
}

void showDirectory(Session& s, DirectoryStore& dir) {
  Console& con = s.con;
  DialingMemory& m = s.state.dialing;
  // Must come before the top lines are drawn, since they show the texts from dialing memory.
  dir.readTexts();
  con.clearScreen();
  con.setCursor({}, {}, false);
  writeAt(s, 1, 1, cp("═══ Dialing Directory ") + numberText(m.dirPage) + cp(" ═══"));
  writeAt(s, 1, 30, " Modem dialing command = ");
  showStored(s, m.dialCommand);
  // Both prefixes start in column 55 (28 + 27 here, 50 + 5 below), so 24 characters end in column
  // 78.
  writeAt(s, 2, 28, "Long distance service +# = " + m.longDistPlus.substr(0, kPrefixShown));
  writeAt(s, 3, 50, "-# = " + m.longDistMinus.substr(0, kPrefixShown));
  con.setCursor(4, 1);
  reversedColours(s);
  con.writeText("   Name" + std::string(29, ' ') + "Phone #   Comm Param  Echo Mesg Strip Pace ");
  normalColours(s);
  const int first = firstEntryOfPage(m.dirPage);
  // Each read replaces the buffer, which afterwards holds the page's last entry; a text record
  // edited next starts from those bytes.
  for (int n = first; n < first + kEntriesPerPage; ++n)
    showEntryText(s, entryRow(m.dirPage, n), 1, entryLine(n, dir.read(entryRecord(n))));
  showPrompt(s);
}

}  // namespace zl
