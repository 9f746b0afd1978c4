/*
 * Translates control words to their line texts and back by scanning one table, so both directions
 * agree. Only an exact match of the whole field counts as a word.
 */
#include "wmodem/control_words.h"

#include "console/number_text.h"

namespace zl {

std::string_view wireText(ControlWord word) {
  for (const ControlWordText& entry : kControlWords)
    if (entry.word == word) return entry.text;
  return {};
}

std::optional<ControlWord> controlWordOf(std::string_view field) {
  for (const ControlWordText& entry : kControlWords)
    if (entry.text == field) return entry.word;
  return std::nullopt;
}

std::string bufferFullText(int percent) {
  return "My buffer is" + numberString(percent) + "% full.  Please wait.";
}

}  // namespace zl
