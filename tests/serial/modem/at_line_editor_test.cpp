#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "serial/modem/at_line_editor.h"

namespace zl {
namespace {

struct Fed {
  std::string echo;
  std::vector<std::string> lines;
};

Fed feedAll(AtLineEditor& editor, std::string_view input, const ModemSettings& settings) {
  Fed fed;
  for (char c : input)
    if (auto line = editor.feed(static_cast<std::uint8_t>(c), settings, fed.echo))
      fed.lines.push_back(line->tooLong ? "<too long>" : line->body);
  return fed;
}

TEST(AtLineEditor, AssemblesLines) {
  struct Case {
    const char* input;
    const char* echo;
    std::vector<std::string> lines;
  } cases[] = {
      {"AT\r", "AT\r", {""}},
      {"\r", "\r", {}},               // a lone CR gives nothing
      {"+++\r", "+++\r", {}},         // no "AT": ignored
      {"xyATH\r", "xyATH\r", {"H"}},  // text before "AT" is ignored
      {"AAT\r", "AAT\r", {""}},
      {"at e0\r", "at e0\r", {" e0"}},
      {"ATX\bH\r", "ATX\b \bH\r", {"H"}},
      {"AT\b\b\bAT\r", "AT\b \b\b \bAT\r", {""}},  // backspace into "AT" and past it
      {"ATI\rA/", "ATI\rA/", {"I", "I"}},          // A/ repeats at once
      {"A/", "A/", {""}},
      {"TH", "TH", {}},  // left of an "ATH" whose A ended a dial
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    AtLineEditor editor;
    Fed fed = feedAll(editor, c.input, ModemSettings{});
    EXPECT_EQ(fed.echo, c.echo);
    EXPECT_EQ(fed.lines, c.lines);
  }
}

TEST(AtLineEditor, FollowsEchoAndRegisters) {
  ModemSettings s;
  s.echo = false;
  s.s[kCrChar] = '!';
  AtLineEditor editor;
  Fed fed = feedAll(editor, "ATE1\rATV0!", s);
  EXPECT_EQ(fed.echo, "");
  EXPECT_EQ(fed.lines, std::vector<std::string>{"E1ATV0"});  // CR is not the end now
}

TEST(AtLineEditor, OverlongLineIsRefusedAndNotRepeated) {
  AtLineEditor editor;
  ModemSettings s;
  feedAll(editor, "ATI\r", s);
  std::string input = "AT" + std::string(AtLineEditor::kMaxLine + 1, 'E') + "\rA/";
  Fed fed = feedAll(editor, input, s);
  EXPECT_EQ(fed.lines, (std::vector<std::string>{"<too long>", "I"}));
}

}  // namespace
}  // namespace zl
