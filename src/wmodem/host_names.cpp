/*
 * Decides whether a file name from the other side may be used, and words the refusal when not.
 * nameRefusal() looks at the text alone; remoteNameRefusal() runs it first, then has the name
 * turned into a host path and looks at the entry there. A result with text means refused, an empty
 * one accepted.
 */
#include "wmodem/host_names.h"

#include <sys/stat.h>

#include <array>

#include "platform/platform_error.h"
#include "session/core/session.h"
#include "session/core/settings.h"

namespace zl {

namespace {

// DOS device names, which stand for a device whatever extension follows.
constexpr std::array<std::string_view, 5> kDevices = {"CON", "PRN", "AUX", "NUL", "CLOCK$"};

bool isDevice(std::string_view name) {
  // The part before the first dot decides, so "nul.txt" gives "NUL" and "com3.log" gives "COM3",
  // while "COM10" is too long to match.
  const std::string base = toUpper(name.substr(0, name.find('.')));
  for (std::string_view device : kDevices)
    if (base == device) return true;
  // COM1-COM9 and LPT1-LPT9.
  return base.size() == 4 && (base.starts_with("COM") || base.starts_with("LPT")) &&
         base[3] >= '1' && base[3] <= '9';
}

std::string refused(std::string_view name, std::string_view why) {
  return "Refused " + std::string(name) + ": " + std::string(why) + ".";
}

}  // namespace

std::optional<std::string> nameRefusal(std::string_view name) {
  if (name.empty()) return "Refused: no file name.";
  if (name.find(':') != std::string_view::npos)
    return refused(name, "only files of this directory, no drive");
  if (name.find_first_of("\\/") != std::string_view::npos)
    return refused(name, "only files of this directory, no path");
  if (name == "." || name == "..") return refused(name, "not a file name");
  if (isDevice(name)) return refused(name, "a device, not a file");
  return std::nullopt;
}

std::optional<std::string> remoteNameRefusal(Session& s, std::string_view name) {
  if (auto why = nameRefusal(name)) return why;
  std::string path;
  try {
    path = s.io.files.hostPath(name);
  } catch (const PlatformError&) {
    return refused(name, "not a file name");
  }
  struct stat st {};
  // lstat() does not follow links, so a link shows up as itself and fails the plain file test
  // below.
  if (lstat(path.c_str(), &st) != 0) return std::nullopt;  // a new file, made here
  if (!S_ISREG(st.st_mode)) return refused(name, "not a plain file of this directory");
  return std::nullopt;
}

}  // namespace zl
