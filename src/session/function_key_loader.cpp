/*
 * Fills the session's function key strings from the key file at start-up, holding the open file in
 * the shared scratch slot while it reads.
 */
#include "session/function_key_loader.h"

#include "keys/function_key_file.h"
#include "platform/file_system.h"
#include "session/core/apply_settings.h"
#include "session/core/notices.h"
#include "session/core/session.h"

namespace zl {

void loadFunctionKeys(Session& s) {
  s.scratch.reset();
  FramedFile keys = openKeyFile(s.io.files, ownFilePath(s, s.derived.keyFilePath));
  if (!keys.keptAs.empty())
    addNotice(s,
              damagedFileNotice(s.derived.keyFilePath, "the function keys are empty", keys.keptAs));
  s.scratch = std::move(keys.file);
  File& file = *s.scratch;
  for (int i = 1; i <= kFunctionKeyCount; ++i) {
    // Record 1 is not a key: key 1 is in record 2, key 40 in 41.
    std::string text = keyRecordText(file.readRecord(i + 1, kKeyRecordSize));
    if (!text.empty()) s.state.functionKeys[i - 1] = text;
  }
  s.scratch.reset();
}

}  // namespace zl
