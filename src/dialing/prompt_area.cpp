/*
 * Blanks the rows below the directory page and reads answers there; ask and askUpper write at the
 * current cursor, so the caller has to clear the row or place the cursor first.
 */
#include "dialing/prompt_area.h"

#include "session/core/command_services.h"
#include "session/core/line_editor.h"
#include "session/core/session.h"
#include "session/core/settings.h"

namespace zl {

namespace {
constexpr int kQuestionRow = 22;
}

void clearPromptArea(Session& s) {
  // Row 21 is blanked from column 27 to 78 only; columns 1 to 26 keep what they show.
  writeAt(s, 21, 27, std::string(52, ' '));
  for (int row = 22; row <= 25; ++row) writeAt(s, row, 1, std::string(79, ' '));
  s.con.setCursor({}, {}, true);
}

void clearQuestionRow(Session& s) {
  writeAt(s, kQuestionRow, 1, std::string(79, ' '));
  s.con.setCursor(kQuestionRow, 1);
}

std::string ask(Session& s, std::string_view label, int maxLen) {
  s.con.writeText(label);
  return editLine(s, maxLen, EditMode::Plain);
}

std::string askUpper(Session& s, std::string_view label, int maxLen) {
  return toUpper(ask(s, label, maxLen));
}

bool keeps(const std::string& answer) {
  return answer.empty() || answer == "Y";
}

}  // namespace zl
