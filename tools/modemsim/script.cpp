/*
 * Parses a dial script in two passes. tokens() splits the text into words, quoted texts and end
 * marks; Parser then turns each run of tokens up to an end mark into one Answer and stores it as
 * often as its xN asks. Errors are thrown as Failure from either pass and caught in parseScript(),
 * which returns them as text.
 */
#include "modemsim/script.h"

#include <cctype>
#include <chrono>

#include "modemsim/quoted_text.h"

namespace zl::modemsim {

namespace {

// A Text holds its bytes with the escapes already resolved, so only kind tells a quoted "busy"
// from the word. For End the text is empty.
struct Token {
  enum class Kind { Word, Text, End };
  Kind kind;
  std::string text;
};

struct Failure {
  std::string what;
};

std::string upper(std::string_view word) {
  std::string out(word);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::vector<Token> tokens(std::string_view s) {
  std::vector<Token> out;
  std::size_t i = 0;
  while (i < s.size()) {
    char c = s[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
    } else if (c == '#') {
      while (i < s.size() && s[i] != '\n') ++i;
    } else if (c == ',' || c == ';' || c == '\n') {
      // Commas, semicolons and line ends give the same mark, so blank lines produce runs of End,
      // which run() skips.
      out.push_back({Token::Kind::End, {}});
      ++i;
    } else if (c == '"') {
      ++i;
      try {
        out.push_back({Token::Kind::Text, unquote(s, i)});
      } catch (const QuotedTextError& e) {
        // Converted because parseScript() catches only Failure.
        throw Failure{e.what()};
      }
    } else {
      std::size_t start = i;
      // The stop characters are those the branches above handle, so a word has at least one
      // character and the loop always moves on. A word also ends without a space: x2#note gives
      // x2.
      while (i < s.size() && std::string_view(" \t\r\n,;#\"").find(s[i]) == std::string_view::npos)
        ++i;
      out.push_back({Token::Kind::Word, std::string(s.substr(start, i - start))});
    }
  }
  // This last mark lets the parser peek without a bounds check, since an answer ends here at the
  // latest.
  out.push_back({Token::Kind::End, {}});
  return out;
}

bool isNumber(const std::string& word) {
  // Nine digits at most keep the value within 999999999, so the later stol and stoi calls cannot
  // overflow.
  if (word.empty() || word.size() > 9) return false;
  for (char c : word)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// Reads the answers one token at a time.
class Parser {
 public:
  explicit Parser(std::vector<Token> tokens) : tokens_(std::move(tokens)) {}

  Script run() {
    Script script;
    while (pos_ < tokens_.size()) {
      if (peek().kind == Token::Kind::End) {
        ++pos_;
        continue;
      }
      // Counted before parsing, so that an error names the answer it is in. Repeats do not count:
      // in "BUSY x2, FOO" the error is in answer 2.
      ++answerNumber_;
      int times = 1;
      Answer answer = parseAnswer(times);
      script.answers.insert(script.answers.end(), static_cast<std::size_t>(times), answer);
    }
    if (script.answers.empty()) throw Failure{"the script has no answer"};
    return script;
  }

  int answerNumber() const { return answerNumber_; }

 private:
  const Token& peek() const { return tokens_[pos_]; }
  bool atWord() const { return peek().kind == Token::Kind::Word; }

  std::string word(const char* what) {
    if (!atWord()) throw Failure{std::string("expected ") + what};
    return tokens_[pos_++].text;
  }
  long number(const char* what, long low, long high) {
    std::string w = word(what);
    if (!isNumber(w)) throw Failure{std::string("expected ") + what + ", found \"" + w + "\""};
    long n = std::stol(w);
    if (n < low || n > high)
      throw Failure{std::string(what) + " must be " + std::to_string(low) + " to " +
                    std::to_string(high)};
    return n;
  }
  Duration milliseconds() {
    return std::chrono::milliseconds(number("milliseconds", 0, 3'600'000));
  }

  Answer parseAnswer(int& times) {
    Answer a;
    std::string first = upper(word("an answer"));
    if (first == "BUSY") {
      a.result = ResultCode::Busy;
    } else if (first == "ERROR") {
      a.result = ResultCode::Error;
    } else if (first == "SILENCE") {
      a.kind = Answer::Kind::Silence;
    } else if (first == "CONNECT") {
      a.kind = Answer::Kind::Connect;
      // The speed is taken only if the next word is all digits; in "CONNECT x2" it stays 0 and x2
      // is left for option().
      if (atWord() && isNumber(peek().text)) a.speed = number("a speed", 1, 10'000'000);
    } else if (first == "NO") {
      std::string second = upper(word("CARRIER, ANSWER or DIALTONE after NO"));
      if (second == "CARRIER")
        a.result = ResultCode::NoCarrier;
      else if (second == "ANSWER")
        a.result = ResultCode::NoAnswer;
      else if (second == "DIALTONE")
        a.result = ResultCode::NoDialtone;
      else
        throw Failure{"unknown answer \"NO " + second + "\""};
    } else {
      throw Failure{"unknown answer \"" + first + "\""};
    }
    while (peek().kind != Token::Kind::End) option(a, times);
    ++pos_;
    return a;
  }

  // Options may come in any order, and a repeated one replaces the earlier value: "x2 x3" gives
  // three answers.
  void option(Answer& a, int& times) {
    if (peek().kind == Token::Kind::Text) throw Failure{"a quoted text comes only after send"};
    std::string o = upper(word("an option"));
    // An X without digits after it falls through to the unknown option error, while x0 gets the
    // range error.
    if (o.size() > 1 && o[0] == 'X' && isNumber(o.substr(1))) {
      times = std::stoi(o.substr(1));
      if (times < 1 || times > 1000) throw Failure{"a repeat must be x1 to x1000"};
    } else if (o == "AFTER") {
      a.after = milliseconds();
    } else if (o == "SPLIT") {
      a.splitAt = static_cast<std::size_t>(number("a byte count", 1, 1000));
      a.splitPause = milliseconds();
    } else if (o == "ECHO" || o == "RELAY" || o == "SEND") {
      if (a.kind != Answer::Kind::Connect) throw Failure{o + " belongs to a CONNECT answer"};
      if (o == "ECHO") {
        a.remote = Answer::Remote::Echo;
      } else if (o == "RELAY") {
        a.remote = Answer::Remote::Relay;
        a.relayPort = static_cast<int>(number("a port", 1, 65535));
      } else {
        if (peek().kind != Token::Kind::Text) throw Failure{"send needs a quoted text"};
        a.greeting = tokens_[pos_++].text;
      }
    } else {
      throw Failure{"unknown option \"" + o + "\""};
    }
  }

  std::vector<Token> tokens_;
  std::size_t pos_ = 0;
  int answerNumber_ = 0;
};

}  // namespace

ScriptParse parseScript(std::string_view text) {
  std::vector<Token> list;
  try {
    list = tokens(text);
  } catch (const Failure& f) {
    return {std::nullopt, f.what};
  }
  // Built outside the try block so that the handler can still ask it for the answer number.
  Parser parser(std::move(list));
  try {
    return {parser.run(), {}};
  } catch (const Failure& f) {
    // The number is 0 when the script held no answer at all, and the message then goes without a
    // prefix.
    const int n = parser.answerNumber();
    return {std::nullopt, (n > 0 ? "answer " + std::to_string(n) + ": " : "") + f.what};
  }
}

}  // namespace zl::modemsim
