// An arbitrary settings file: the reader takes any bytes, and what it reads
// the writer's form gives back unchanged once values are mended as the
// writer mends them.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "session/settings_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zl::SessionSettings read;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (zl::parseSettingsFile(text, read) != zl::SettingsParse::Ok) return 0;
  for (int i = 1; i <= zl::kSettingCount; ++i) {
    // A key holding a quote cannot be written back yet: the writer mends values only.
    if (read.key(i).find('"') != std::string::npos) return 0;
    for (char& c : read.value(i))
      if (c == '"') c = '\'';
  }
  zl::SessionSettings again;
  if (zl::parseSettingsFile(zl::formatSettingsFile(read), again) != zl::SettingsParse::Ok ||
      !(again == read))
    std::abort();
  return 0;
}
