/*
 * Builds and reads the fixed-size records of the key file; openKeyFile hands initialKeyFile over
 * as the maker of a new file's bytes.
 */
#include "keys/function_key_file.h"

#include <algorithm>

#include "platform/file_system.h"
#include "platform/record_fields.h"

namespace zl {

std::string keyHeaderRecord() {
  std::string r(kKeyRecordSize, ' ');
  putLeft(r, 0, kKeyRecordSize, frameMarker);
  return r;
}

std::string keyRecord(std::string_view text) {
  std::string r(kKeyRecordSize, ' ');
  putLeft(r, 0, kKeyTextWidth, text);
  // A text of 200 characters is stored as its first 126 with length 126.
  writeInt16(r, kKeyTextWidth, static_cast<int>(std::min(text.size(), kKeyTextWidth)));
  return r;
}

std::string keyRecordText(std::string_view record) {
  int length = readInt16(record, kKeyTextWidth);
  // Tested before the conversion to size_t, which would make a negative length huge.
  if (length <= 0) return {};
  return std::string(fieldText(record, 0, std::min<std::size_t>(length, kKeyTextWidth)));
}

std::string initialKeyFile() {
  std::string bytes = keyHeaderRecord();
  for (int i = 1; i <= kFunctionKeyCount; ++i) bytes += keyRecord("");
  return bytes;
}

FramedFile openKeyFile(FileSystem& files, std::string_view name) {
  return openFramedFile(files, name, kKeyRecordSize, initialKeyFile);
}

}  // namespace zl
