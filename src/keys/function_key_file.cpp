#include "keys/function_key_file.h"

#include <algorithm>

#include "platform/file_system.h"
#include "session/session.h"

namespace zl {

namespace {
constexpr std::string_view kMarker = "INITIALIII";
}

std::string keyHeaderRecord() {
  std::string r(kMarker);
  r.resize(kKeyRecordSize, ' ');
  return r;
}

std::string keyRecord(std::string_view text) {
  std::string r(text.substr(0, kKeyTextWidth));
  std::size_t length = r.size();
  r.resize(kKeyTextWidth, ' ');
  r += static_cast<char>(length & 0xFF);
  r += static_cast<char>((length >> 8) & 0xFF);
  return r;
}

std::string keyRecordText(std::string_view record) {
  if (record.size() < kKeyRecordSize) return {};
  auto lo = static_cast<unsigned char>(record[126]);
  auto hi = static_cast<unsigned char>(record[127]);
  int length = static_cast<std::int16_t>(lo | (hi << 8));
  if (length <= 0) return {};
  return std::string(record.substr(0, std::min<std::size_t>(length, kKeyTextWidth)));
}

bool isKeyHeader(std::string_view record) {
  return record.substr(0, kMarker.size()) == kMarker;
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
