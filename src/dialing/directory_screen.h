#pragma once
// The dialing directory screen: one page of 15 entries, the dialing command
// and the long distance prefixes, and the prompt's instructions.

#include <string>
#include <string_view>

#include "dialing/dial_entry.h"

namespace zl {

class Session;
class DirectoryStore;

// Screen columns of an entry's fields on its line.
namespace entry_column {
inline constexpr int kName = 4;
inline constexpr int kPhone = 30;
inline constexpr int kBaud = 47;
inline constexpr int kParity = 52;
inline constexpr int kDataBits = 54;
inline constexpr int kStopBits = 56;
inline constexpr int kEcho = 61;
inline constexpr int kMessages = 66;
inline constexpr int kStrip = 71;
inline constexpr int kPacing = 75;
}  // namespace entry_column

// Where entry n of the page shown stands.
int entryRow(int page, int entry);

// The line of entry `number` on the page.
std::string entryLine(int number, const DialEntry& entry);
// The last 14 characters of a phone text, blank-filled on the left when
// shorter: the phone column of an entry's line.
std::string phoneColumn(const std::string& phoneText);

// Writes a text of an entry's line at a position, with control characters
// made visible as in the dialing command: a name typed with the C/R
// substitute or a control key, or a damaged file, would otherwise move the
// cursor or clear the screen in the middle of the page.
void showEntryText(Session& s, int row, int col, std::string_view text);

// Clears the screen and shows the page in dialing memory, reading records 2
// to 4 and the page's entries.
void showDirectory(Session& s, DirectoryStore& dir);

}  // namespace zl
