#pragma once
// The settings file of a Session: read at start-up, written with the template
// or new defaults. The format is settings_file.h.

namespace zl {

class Session;

// Start-up: reads "ra-comm.def" from the current directory and applies it;
// false when the file is no settings file (a marker wrong, an item missing
// or badly quoted). Read failures throw.
bool readSettingsFile(Session& s);
// The template's values, written to the settings file. A file of that name
// (one that could not be used) is first kept aside as ra-comm.def.bad, which
// the start-up screen tells. A failure throws with the template's values in
// the settings.
void loadTemplate(Session& s);
// Writes the 29 pairs whole to defFilePath and applies them. A failure
// leaves the file as it was.
void writeSettingsFile(Session& s);

}  // namespace zl
