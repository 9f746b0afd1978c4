#pragma once

#include <string>
#include <string_view>

namespace zl {

class Session;

// Derives every value in force from the 29 settings, writing normalised
// values back into the settings, and ends with useDefaults().
void applySettings(Session& s);
// For this run the program's own files are in the start directory, not on
// the "Default drive" that could not be used; the settings are applied again.
void useStartDirectory(Session& s);
// The name under which one of the program's own files is opened: a path
// with no directory in it (as "ra-comm.key" or "B:ra-comm.key") is taken
// from the directory its drive had at start-up, where the next start looks
// for the file, not from wherever Alt-G has moved since. While both are the
// same file the path is kept as it is, as messages name it.
std::string ownFilePath(Session& s, std::string_view path);
// Puts the defaults in force: open string, echo, messages, strip and replace
// entries, pacing.
void useDefaults(Session& s);

}  // namespace zl
