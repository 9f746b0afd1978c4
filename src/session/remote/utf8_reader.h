#pragma once
// UTF-8 read a byte at a time, as a terminal reads it: a broken or overlong
// form, a surrogate or a byte never used in UTF-8 gives U+FFFD.

#include <optional>

namespace zl {

class Utf8Reader {
 public:
  static constexpr char32_t kReplacement = 0xFFFD;

  struct Step {
    std::optional<char32_t> character;  // complete, or U+FFFD for a broken one
    bool readAgain = false;             // the byte cut a character short: it starts afresh
  };

  // True while a character has begun and waits for its next byte.
  bool pending() const { return pending_ > 0; }
  // A byte above 127, or any byte while pending().
  Step take(unsigned char b);
  void reset() { pending_ = 0; }

 private:
  // The code so far, the bytes still to come and the least value its length
  // may stand for.
  char32_t partial_ = 0;
  int pending_ = 0;
  char32_t least_ = 0;
};

}  // namespace zl
