/*
 * Moves settings between the session and their file, applying them once a read or write has
 * succeeded. Resetting to the template ends in the same write path as saving new values.
 */
#include "session/core/settings_loader.h"

#include "platform/file_replace.h"
#include "session/core/apply_settings.h"
#include "session/core/notices.h"
#include "session/core/session.h"
#include "session/core/settings_file.h"

namespace zl {

namespace {
constexpr std::string_view kFileName = "ra-comm.def";
}  // namespace

bool readSettingsFile(Session& s) {
  s.scratch.reset();
  s.scratch = s.io.files.open(kFileName, OpenMode::Read);
  std::string text = s.scratch->read(s.scratch->length());
  s.scratch.reset();
  // On a failed parse the settings stay as they were and nothing is applied.
  if (parseSettingsFile(text, s.settings) != SettingsParse::Ok) return false;
  applySettings(s);
  return true;
}

void loadTemplate(Session& s) {
  s.settings.loadTemplate();
  const std::string& path = s.derived.defFilePath;
  if (s.io.files.exists(path)) {
    std::string kept = keepAside(s.io.files, path);
    addNotice(s, damagedFileNotice(path, "the defaults are in force", kept));
  }
  writeSettingsFile(s);
}

void writeSettingsFile(Session& s) {
  // Changes the session's own settings, so the values applied below match those in the file.
  mendForFile(s.settings);
  s.scratch.reset();
  writeWholeFile(s.io.files, ownFilePath(s, s.derived.defFilePath), formatSettingsFile(s.settings));
  applySettings(s);
}

}  // namespace zl
