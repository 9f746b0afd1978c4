#pragma once
// Revising one entry of the page shown, field by field below the page. The
// new values are put into the record buffer and written once confirmed.

#include <string>

namespace zl {

class Session;
class DirectoryStore;

// `typed` is the entry number as the user typed it.
void editEntry(Session& s, DirectoryStore& dir, int entry, const std::string& typed);

}  // namespace zl
