#pragma once
// Replacing the program's own files without losing what they held: a file
// written whole goes to a temporary name first and then takes its place, and
// a file that is about to be made new is first kept aside as NAME.bad.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace zl {

class File;
class FileSystem;

// Writes `bytes` as the whole file `name`: into NAME.tmp, which then replaces
// `name`. A failure (a full disk) throws and leaves `name` as it was, with no
// temporary file left behind.
void writeWholeFile(FileSystem& files, std::string_view name, std::string_view bytes);

// Renames `name` to NAME.bad, replacing an older one, and returns that name.
// Anything but a regular file is refused (64).
std::string keepAside(FileSystem& files, std::string_view name);

struct FramedFile {
  std::unique_ptr<File> file;  // open for reading and writing records
  std::string keptAs;          // the name a foreign file was kept under, or empty
};

// Opens a file of `recordSize`-byte records whose first record begins with
// the frame marker. A missing file, or one whose first record does not, is
// made new from the bytes `fresh` gives, written whole; a foreign file with
// bytes in it is kept aside first.
FramedFile openFramedFile(FileSystem& files, std::string_view name, std::size_t recordSize,
                          const std::function<std::string()>& fresh);

}  // namespace zl
