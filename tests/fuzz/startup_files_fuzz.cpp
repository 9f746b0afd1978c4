// Arbitrary bytes as the settings file and as the function key file, read by
// the Session loaders of start-up. The first byte splits the rest into the
// two files. Whatever the files hold: the port is given line settings it
// takes; a good file is left as it is and read as it is; any other is kept
// aside byte for byte as NAME.bad and a new file made whole in its place.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "console/console.h"
#include "keys/function_key_file.h"
#include "platform/dos_file_system.h"
#include "platform/platform_error.h"
#include "platform/record_fields.h"
#include "serial/open_string.h"
#include "session/core/apply_settings.h"
#include "session/core/session.h"
#include "session/core/settings_file.h"
#include "session/core/settings_loader.h"
#include "session/function_key_loader.h"
#include "support/fake_line.h"
#include "support/fake_printer.h"
#include "support/recording_sound.h"
#include "support/scripted_keys.h"
#include "support/temp_dir.h"
#include "support/virtual_clock.h"
#include "support/virtual_waiter.h"

namespace zl::test {
namespace {

void require(bool holds) {
  if (!holds) std::abort();
}

struct World {
  World() { dir.write("zephlink.drv", "C: " + dir.path() + "\n"); }
  TempDir dir;
  VirtualClock clock;
  VirtualWaiter waiter{clock};
  ScriptedKeys keys;
  RecordingSound sound{clock};
  FakeWire wire;
  FakeLineOpener lines{wire};
  FakePrinters printers;
  // C: is the directory, so a "Default drive" read from the file names
  // nothing outside it.
  DosFileSystem files{dir.path(), dir.at("zephlink.drv")};
  ScreenModel screen;
  Console console{screen, keys, sound, waiter};
  Platform platform{clock, waiter, console, files, printers, lines, nullptr};

  // Everything the last input made goes, the drive map stays.
  void clear() {
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
      if (entry.path().filename() != "zephlink.drv") std::filesystem::remove_all(entry.path());
  }
};

void settingsFile(World& w, std::string_view bytes) {
  w.dir.write("ra-comm.def", std::string(bytes));
  Session s(w.platform);
  try {
    if (readSettingsFile(s)) {
      require(w.dir.read("ra-comm.def") == bytes);
    } else {
      loadTemplate(s);
      require(w.dir.read("ra-comm.def.bad") == bytes);
      require(w.dir.read("ra-comm.def") == formatSettingsFile(SessionSettings()));
      require(s.settings == SessionSettings() && s.state.notices.size() == 1);
    }
    parseOpenString("COM1:" + s.state.comm.text() + s.derived.commInitText);
  } catch (const PlatformError&) {
    std::abort();  // a regular file in a directory that can be written
  }
}

void keyFile(World& w, std::string_view bytes) {
  w.dir.write("ra-comm.key", std::string(bytes));
  Session s(w.platform);
  applySettings(s);
  try {
    loadFunctionKeys(s);
  } catch (const PlatformError&) {
    std::abort();
  }
  if (hasFrameMarker(bytes.substr(0, kKeyRecordSize))) {
    require(w.dir.read("ra-comm.key") == bytes);
    for (int i = 1; i <= kFunctionKeyCount; ++i) {
      std::string record(bytes.substr(std::min(bytes.size(), i * kKeyRecordSize), kKeyRecordSize));
      record.resize(kKeyRecordSize, '\0');
      require(s.state.functionKeys[i - 1] == keyRecordText(record));
    }
    return;
  }
  require(w.dir.read("ra-comm.key") == initialKeyFile());
  require(w.dir.exists("ra-comm.key.bad") == !bytes.empty());
  if (!bytes.empty()) require(w.dir.read("ra-comm.key.bad") == bytes);
  for (const std::string& key : s.state.functionKeys) require(key.empty());
}

}  // namespace
}  // namespace zl::test

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zl::test;
  if (size == 0) return 0;
  static World w;
  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::size_t split = rest.size() * data[0] / 255;
  w.clear();
  settingsFile(w, rest.substr(0, split));
  keyFile(w, rest.substr(split));
  return 0;
}
