// An arbitrary settings file: the reader takes any bytes, and what it reads
// the writer's form gives back unchanged once mended as the writer mends it.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "session/core/settings_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zl::SessionSettings read;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (zl::parseSettingsFile(text, read) != zl::SettingsParse::Ok) return 0;
  zl::mendForFile(read);
  zl::SessionSettings again;
  if (zl::parseSettingsFile(zl::formatSettingsFile(read), again) != zl::SettingsParse::Ok ||
      !(again == read))
    std::abort();
  return 0;
}
