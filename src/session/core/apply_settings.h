#pragma once

namespace zl {

class Session;

// Derives every value in force from the 29 settings, writing normalised
// values back into the settings, and ends with useDefaults().
void applySettings(Session& s);
// For this run the program's own files are in the start directory, not on
// the "Default drive" that could not be used; the settings are applied again.
void useStartDirectory(Session& s);
// Puts the defaults in force: open string, echo, messages, strip and replace
// entries, pacing.
void useDefaults(Session& s);

}  // namespace zl
