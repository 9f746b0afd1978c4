#include "session/function_key_loader.h"

#include "keys/function_key_file.h"
#include "platform/file_system.h"
#include "session/core/session.h"

namespace zl {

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
