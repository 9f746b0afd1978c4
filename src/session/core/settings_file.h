#pragma once
// The settings file's format: 31 lines of quoted, comma-separated text
// between two "INITIALIII" markers. Pure: settings_loader.h reads and writes
// the file.

#include <string>
#include <string_view>

#include "session/core/settings.h"

namespace zl {

// Why a file is no settings file; either way it is replaced by the template.
enum class SettingsParse {
  Ok,
  BadMarker,   // a marker is wrong
  ReadFailed,  // too few items or a bad quote
};

// The file's bytes for `settings` (CR LF line ends).
std::string formatSettingsFile(const SessionSettings& settings);
// Reads the 60 items of a settings file into `settings`.
SettingsParse parseSettingsFile(std::string_view text, SessionSettings& settings);
// A double quote would end its item early and the next start would throw the
// whole file away. An unquoted item may hold one, so keys and values read can;
// the file form cannot, so each becomes "'" before the settings are written.
void mendForFile(SessionSettings& settings);

}  // namespace zl
