/*
 * Answers by trying the open itself, with the session's scratch channel as the one handle used.
 */
#include "session/core/file_exists.h"

#include "platform/platform_error.h"
#include "session/core/session.h"

namespace zl {

bool fileExists(Session& s, std::string_view name) {
  // Drops whatever the caller still had open on this channel.
  s.scratch.reset();
  try {
    s.scratch = s.io.files.open(name, OpenMode::Read);
  } catch (const PlatformError&) {
    return false;
  }
  s.scratch.reset();
  return true;
}

bool reportMissingFile(Session& s, std::string_view name) {
  if (fileExists(s, name)) return false;
  s.con.writeLine(" File not found");
  return true;
}

}  // namespace zl
