#pragma once
// The prompt area of the dialing directory (rows 21 to 25, below the page)
// where the directory editor asks its questions.

#include <string>
#include <string_view>

namespace zl {

class Session;

// Blanks the prompt area; the cursor is left visible.
void clearPromptArea(Session& s);
// Blanks row 22, where most questions are asked, and puts the cursor at its
// start.
void clearQuestionRow(Session& s);
// Writes `label` at the cursor and reads an answer of at most `maxLen`.
std::string ask(Session& s, std::string_view label, int maxLen);
// The same, upper-cased.
std::string askUpper(Session& s, std::string_view label, int maxLen);
// A yes/no answer that keeps what it asks about: "Y" or nothing.
bool keeps(const std::string& answer);

}  // namespace zl
