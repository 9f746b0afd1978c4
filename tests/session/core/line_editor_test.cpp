// The line editor of every prompt.

#include "session/core/line_editor.h"

#include <gtest/gtest.h>

#include "support/rig.h"

namespace zl::test {
namespace {

using namespace std::string_literals;

// One row of the table: the keys typed, and what editLine must return, show and beep for them. The
// initial text is already part of the line but is not drawn: "AB" continued with C gives "ABC"
// while row 5 shows just "C".
struct EditCase {
  const char* what;
  std::string keys;  // one key per byte; NUL and the next byte form an extended key
  int maxLen;
  EditMode mode;
  std::string initial;
  std::string result;
  std::string shown;  // row 5 afterwards, UTF-8
  int bells;
};

// Rows whose keys lack a final C/R end on a command key, which returns at once: "rx" in Dial mode
// gives "r" and leaves the x unread. With maxLen 0, 256 q's give 255 stored, one beep, and 80 on
// the row.
const EditCase kCases[] = {
    {"plain text", "abc\r", 0, EditMode::Plain, "", "abc", "abc", 0},
    {"C/R substitute stored as CR, shown as typed", "a}b\r", 0, EditMode::Plain, "", "a\rb", "a}b",
     0},
    {"control code shown as c+64", "x\x01y\r", 0, EditMode::Plain, "", "x\x01y", "xAy", 0},
    {"Esc shown as its glyph", "\x1b\r", 0, EditMode::Plain, "", "\x1b", "←", 0},
    {"Ctrl-2 enters code 0",
     "\0\x03"s
     "z\r",
     0, EditMode::Plain, "", "\0z"s, "@z", 0},
    {"other extended keys beep",
     "a\0\x3b"s
     "\0\x48"s
     "b\r",
     0, EditMode::Plain, "", "ab", "ab", 2},
    {"backspace on an empty line beeps", "\b\r", 0, EditMode::Plain, "", "", "", 1},
    {"backspace erases", "ab\bc\r", 0, EditMode::Plain, "", "ac", "ac", 0},
    {"full line refuses keys", "abcd\r", 3, EditMode::Plain, "", "abc", "abc", 1},
    {"backspace still works on a full line", "abc\bd\r", 3, EditMode::Plain, "", "abd", "abd", 0},
    {"maxLen 0 means 255", std::string(256, 'q') + "\r", 0, EditMode::Plain, "",
     std::string(255, 'q'), std::string(80, 'q'), 1},
    {"continues the initial text", "C\r", 0, EditMode::Plain, "AB", "ABC", "C", 0},
    {"initial text can be erased", "\b\b\b\r", 0, EditMode::Plain, "AB", "", "", 1},
    {"dial: command key at once", "rx", 0, EditMode::Dial, "", "r", "", 0},
    {"dial: digit ends the command keys", "1r\r", 0, EditMode::Dial, "", "1r", "1r", 0},
    {"dial: sign taken as typed", "+7\r", 0, EditMode::Dial, "", "+7", "+7", 0},
    {"dial: sign keeps the command keys", "-M", 0, EditMode::Dial, "", "M", "-", 0},
    {"dial: other first key beeps", "a5\r", 0, EditMode::Dial, "", "5", "5", 1},
    {"dial: emptied line brings the command keys back", "1\bf", 0, EditMode::Dial, "", "f", "", 0},
    {"dial: Enter on an empty line", "\r", 0, EditMode::Dial, "", "", "", 0},
    {"revise: sign is a command key", "+", 0, EditMode::Revise, "", "+", "", 0},
    {"revise: dial letters are not", "r3\r", 0, EditMode::Revise, "", "3", "3", 1},
    {"revise: digits are typed", "12c\r", 0, EditMode::Revise, "", "12c", "12c", 0},
};

class LineEditor : public ::testing::TestWithParam<EditCase> {};

// The keys are all given to the rig before editLine starts, so the call must come back without
// further input.
TEST_P(LineEditor, Edits) {
  const EditCase& c = GetParam();
  SCOPED_TRACE(c.what);
  Rig rig;
  for (std::size_t i = 0; i < c.keys.size(); ++i) {
    // The increment consumes the byte after the NUL, so a key string must not end in NUL: 0 then 3
    // is one press of code 3.
    if (c.keys[i] == '\0') {
      rig.press(static_cast<std::uint8_t>(c.keys[++i]));
    } else {
      rig.key(c.keys[i]);
    }
  }
  rig.session.con.setCursor(5, 1);
  // This text survives if editLine does not return, which tells a hanging case from an empty
  // result.
  std::string result = "(still editing)";
  rig.waiter.start([&] { result = editLine(rig.session, c.maxLen, c.mode, c.initial); });
  if (auto failure = rig.waiter.failure()) std::rethrow_exception(failure);
  EXPECT_EQ(result, c.result);
  EXPECT_EQ(rig.session.state.inputLine, c.result);
  EXPECT_EQ(rig.row(5), c.shown);
  EXPECT_EQ(rig.sound.bells(), c.bells);
}

// The names use the index because gtest allows no blanks or punctuation in them, as the
// descriptions have.
INSTANTIATE_TEST_SUITE_P(Cases, LineEditor, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// Code 2 is echoed as B in column 2, in colour 14 on 1; its neighbours keep colour 7.
TEST(LineEditorEcho, ControlCodesAreHighlighted) {
  Rig rig;
  rig.session.state.highColour = 14;
  rig.session.state.bgColour = 1;
  // The literal is split because b is a hex digit and would otherwise join the \x02 escape.
  rig.type(
      "a\x02"
      "b\r");
  rig.session.con.setCursor(5, 1);
  rig.waiter.start([&] { editLine(rig.session, 0, EditMode::Plain); });
  EXPECT_EQ(rig.fg(5, 1), 7);
  EXPECT_EQ(rig.fg(5, 2), 14);
  EXPECT_EQ(rig.bg(5, 2), 1);
  EXPECT_EQ(rig.fg(5, 3), 7);
}

}  // namespace
}  // namespace zl::test
