#pragma once
// Quoted text with C-like escapes, as the modem simulator's scripts and the
// test scripts write bytes: \r \n \t \e (ESC) \0 \xHH \\ \".

#include <stdexcept>
#include <string>
#include <string_view>

namespace zl::modemsim {

struct QuotedTextError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The text from `s[i]`, just after the opening quote, up to the closing one;
// `i` ends after it. Throws QuotedTextError for an unknown or cut escape and
// for a text that is not closed.
std::string unquote(std::string_view s, std::size_t& i);

}  // namespace zl::modemsim
