/*
 * Builds safe replacement of whole files from the FileSystem calls: new bytes go to a temporary
 * name, and FileSystem::replace puts them in place. openFramedFile uses this to make a fresh file
 * when the existing one lacks the marker.
 */
#include "platform/file_replace.h"

#include "platform/file_system.h"
#include "platform/platform_error.h"
#include "platform/record_fields.h"

namespace zl {

void writeWholeFile(FileSystem& files, std::string_view name, std::string_view bytes) {
  const std::string temp = std::string(name) + ".tmp";
  try {
    // The File is a temporary object, closed at the end of this statement and so before replace
    // renames it.
    files.open(temp, OpenMode::Write)->write(bytes);
    files.replace(temp, name);
  } catch (const PlatformError&) {
    try {
      // The open may have failed before creating the file, so it is looked for first.
      if (files.exists(temp)) files.remove(temp);
    } catch (const PlatformError&) {
      // The failure that matters is the one being thrown.
    }
    throw;
  }
}

std::string keepAside(FileSystem& files, std::string_view name) {
  std::string kept = std::string(name) + ".bad";
  files.replace(name, kept);
  return kept;
}

FramedFile openFramedFile(FileSystem& files, std::string_view name, std::size_t recordSize,
                          const std::function<std::string()>& fresh) {
  FramedFile framed;
  if (files.exists(name)) {
    framed.file = files.open(name, OpenMode::Random);
    if (hasFrameMarker(framed.file->readRecord(1, recordSize))) return framed;
    bool foreign = framed.file->length() > 0;
    // Closes the file before it is renamed or replaced.
    framed.file.reset();
    if (foreign) framed.keptAs = keepAside(files, name);
  }
  writeWholeFile(files, name, fresh());
  framed.file = files.open(name, OpenMode::Random);
  return framed;
}

}  // namespace zl
