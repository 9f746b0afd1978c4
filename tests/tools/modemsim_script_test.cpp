/*
 * Checks parseScript in both directions: scripts that must yield an exact list of answers, and
 * scripts that must be refused with an exact message. The expected answers start from result() or
 * connect() and have single fields changed, then whole lists are compared.
 */
#include <gtest/gtest.h>

#include "modemsim/script.h"

namespace zl::modemsim {
namespace {

using namespace std::chrono_literals;

Answer result(ResultCode code) {
  Answer a;
  a.result = code;
  return a;
}
Answer connect(long speed) {
  Answer a;
  a.kind = Answer::Kind::Connect;
  a.speed = speed;
  return a;
}

TEST(ModemSimScript, Answers) {
  Answer split = connect(2400);
  split.splitAt = 6;
  split.splitPause = 200ms;
  split.greeting = "Welcome\r\n\x01\"";
  // The script for this one says relay, echo and relay again: the last remote named counts. Its
  // CONNECT has no speed, which is speed 0.
  Answer relayed = connect(0);
  relayed.remote = Answer::Remote::Relay;
  relayed.relayPort = 5000;
  Answer late = result(ResultCode::NoAnswer);
  late.after = 1500ms;
  Answer silence;
  silence.kind = Answer::Kind::Silence;

  struct Case {
    const char* text;
    std::vector<Answer> answers;
  };
  // Between them these show that case does not matter, that commas and line ends both separate
  // answers, that x2 becomes two entries, and that a trailing comma adds none.
  const Case cases[] = {
      {"BUSY x2, CONNECT 2400",
       {result(ResultCode::Busy), result(ResultCode::Busy), connect(2400)}},
      {"silence", {silence}},
      {"no carrier; No Dialtone\nERROR,",
       {result(ResultCode::NoCarrier), result(ResultCode::NoDialtone), result(ResultCode::Error)}},
      {"CONNECT 2400 split 6 200 send \"Welcome\\r\\n\\x01\\\"\"", {split}},
      {"# a board that is busy once\nBUSY # then\n\nCONNECT relay 5000 echo relay 5000",
       {result(ResultCode::Busy), relayed}},
      {"NO ANSWER after 1500", {late}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const ScriptParse parsed = parseScript(c.text);
    // Stops the test here on a failed parse, since the next line dereferences the script.
    ASSERT_TRUE(parsed.script) << parsed.error;
    EXPECT_EQ(parsed.script->answers, c.answers);
  }
}

TEST(ModemSimScript, MistakesAreNamed) {
  struct Case {
    const char* text;
    const char* error;
  };
  // Mistakes tied to one answer carry its number; an empty script, an unclosed quote and an
  // unknown escape do not. "split 4" fails on its missing second number, the pause.
  const Case cases[] = {
      {"", "the script has no answer"},
      {" , ;\n# nothing", "the script has no answer"},
      {"BUSSY", "answer 1: unknown answer \"BUSSY\""},
      {"BUSY, NO WAY", "answer 2: unknown answer \"NO WAY\""},
      {"BUSY x0", "answer 1: a repeat must be x1 to x1000"},
      {"BUSY relay 5000", "answer 1: RELAY belongs to a CONNECT answer"},
      {"CONNECT relay 70000", "answer 1: a port must be 1 to 65535"},
      {"CONNECT split 4", "answer 1: expected milliseconds"},
      {"CONNECT send", "answer 1: send needs a quoted text"},
      {"CONNECT send \"open", "a quoted text is not closed"},
      {"CONNECT send \"\\q\"", "unknown escape \\q"},
      {"BUSY \"text\"", "answer 1: a quoted text comes only after send"},
      {"BUSY after soon", "answer 1: expected milliseconds, found \"soon\""},
  };
  for (const Case& c : cases) {
    const ScriptParse parsed = parseScript(c.text);
    EXPECT_FALSE(parsed.script) << c.text;
    EXPECT_EQ(parsed.error, c.error) << c.text;
  }
}

}  // namespace
}  // namespace zl::modemsim
