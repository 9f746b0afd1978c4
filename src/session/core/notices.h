#pragma once
// What the program has to tell after a step that went on in spite of a
// file or a setting it could not use (a damaged file kept aside, a drive
// left, a setting replaced): kept in the session until the next proceed
// line and shown just above it.

#include <string>
#include <string_view>

namespace zl {

class Session;

void addNotice(Session& s, std::string text);
// "NAME was damaged; IN FORCE; your file is saved as KEPT".
std::string damagedFileNotice(std::string_view name, std::string_view inForce,
                              std::string_view kept);
// The same in one row: "NAME was damaged: saved as KEPT; a new WHAT is made".
std::string keptAsideNotice(std::string_view name, std::string_view kept, std::string_view what);
// A notice for each line setting the port would refuse (applySettings() put
// the template's value in force for it).
void noteRefusedSettings(Session& s);
// Writes the notices from the cursor, each wrapped at blanks, and forgets them.
void showNotices(Session& s);

}  // namespace zl
