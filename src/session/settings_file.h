#pragma once
// The settings file: 31 lines of quoted, comma-separated text between two
// "INITIALIII" markers.

#include <string>
#include <string_view>

#include "session/settings.h"

namespace zl {

class Session;

enum class SettingsParse {
  Ok,
  BadMarker,   // a marker is wrong: the file is deleted and rebuilt
  ReadFailed,  // too few items or a bad quote: as a failed read
};

// The file's bytes for `settings` (CR LF line ends).
std::string formatSettingsFile(const SessionSettings& settings);
// Reads the 60 items of a settings file into `settings`.
SettingsParse parseSettingsFile(std::string_view text, SessionSettings& settings);
// A double quote would end its item early and the next start would throw the
// whole file away. An unquoted item may hold one, so keys and values read can;
// the file form cannot, so each becomes "'" before the settings are written.
void mendForFile(SessionSettings& settings);

// Start-up: reads "ra-comm.def" from the current directory; a wrong marker
// deletes the file and loads the template. Read failures throw.
void readSettingsFile(Session& s);
// The template's values, written to the settings file.
void loadTemplate(Session& s);
// Writes the 29 pairs to defFilePath and applies them.
void writeSettingsFile(Session& s);

}  // namespace zl
