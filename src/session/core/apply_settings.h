#pragma once

namespace zl {

class Session;

// Derives every value in force from the 29 settings, writing normalised
// values back into the settings, and ends with useDefaults().
void applySettings(Session& s);
// Puts the defaults in force: open string, echo, messages, strip and replace
// entries, pacing.
void useDefaults(Session& s);

}  // namespace zl
