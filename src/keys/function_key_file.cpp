#include "keys/function_key_file.h"

#include <algorithm>

#include "platform/file_system.h"
#include "platform/record_fields.h"
#include "session/session.h"

namespace zl {

std::string keyHeaderRecord() {
  std::string r(kKeyRecordSize, ' ');
  putLeft(r, 0, kKeyRecordSize, frameMarker);
  return r;
}

std::string keyRecord(std::string_view text) {
  std::string r(kKeyRecordSize, ' ');
  putLeft(r, 0, kKeyTextWidth, text);
  writeInt16(r, kKeyTextWidth, static_cast<int>(std::min(text.size(), kKeyTextWidth)));
  return r;
}

std::string keyRecordText(std::string_view record) {
  int length = readInt16(record, kKeyTextWidth);
  if (length <= 0) return {};
  return std::string(fieldText(record, 0, std::min<std::size_t>(length, kKeyTextWidth)));
}

bool isKeyHeader(std::string_view record) {
  return hasFrameMarker(record);
}

void initKeyFile(File& file) {
  file.writeRecord(1, keyHeaderRecord());
  for (int i = 1; i <= kFunctionKeyCount; ++i) file.writeRecord(i + 1, keyRecord(""));
}

void loadFunctionKeys(Session& s) {
  s.scratch.reset();
  s.scratch = s.io.files.open(s.derived.keyFilePath, OpenMode::Random);
  File& file = *s.scratch;
  if (!isKeyHeader(file.readRecord(1, kKeyRecordSize))) initKeyFile(file);
  for (int i = 1; i <= kFunctionKeyCount; ++i) {
    std::string text = keyRecordText(file.readRecord(i + 1, kKeyRecordSize));
    if (!text.empty()) s.state.functionKeys[i - 1] = text;
  }
  s.scratch.reset();
}

}  // namespace zl
