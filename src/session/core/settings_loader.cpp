#include "session/core/settings_loader.h"

#include "platform/platform_error.h"
#include "session/core/apply_settings.h"
#include "session/core/session.h"
#include "session/core/settings_file.h"

namespace zl {

namespace {
constexpr std::string_view kFileName = "ra-comm.def";
}  // namespace

void readSettingsFile(Session& s) {
  s.scratch.reset();
  s.scratch = s.io.files.open(kFileName, OpenMode::Read);
  std::string text = s.scratch->read(s.scratch->length());
  s.scratch.reset();
  switch (parseSettingsFile(text, s.settings)) {
    case SettingsParse::Ok:
      applySettings(s);
      return;
    case SettingsParse::BadMarker:
      s.io.files.remove(kFileName);
      loadTemplate(s);
      return;
    case SettingsParse::ReadFailed:
      throw PlatformError(ErrorCode::InputPastEnd, "settings file");
  }
}

void loadTemplate(Session& s) {
  s.settings.loadTemplate();
  writeSettingsFile(s);
}

void writeSettingsFile(Session& s) {
  mendForFile(s.settings);
  s.scratch.reset();
  s.scratch = s.io.files.open(s.derived.defFilePath, OpenMode::Write);
  s.scratch->write(formatSettingsFile(s.settings));
  applySettings(s);
  s.scratch.reset();
}

}  // namespace zl
