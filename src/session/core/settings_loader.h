#pragma once
// The settings file of a Session: read at start-up, written with the template
// or new defaults. The format is settings_file.h.

namespace zl {

class Session;

// Start-up: reads "ra-comm.def" from the current directory; a wrong marker
// deletes the file and loads the template. Read failures throw.
void readSettingsFile(Session& s);
// The template's values, written to the settings file.
void loadTemplate(Session& s);
// Writes the 29 pairs to defFilePath and applies them.
void writeSettingsFile(Session& s);

}  // namespace zl
