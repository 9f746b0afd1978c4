#include "dialing/pass_text.h"

namespace zl {

// Empty texts are found in anything, at once.
PassText::PassText(std::string dialLine, std::string connectText)
    : dialLine_(std::move(dialLine)),
      connectText_(std::move(connectText)),
      echoed_(dialLine_.empty()),
      connected_(connectText_.empty()) {}

void PassText::take(char c) {
  // Text is taken a byte at a time: a word is in it from the byte that ends it.
  text_ += c;
  if (connected_ && (c == '\r' || c == '\n')) lineEnded_ = true;
  if (!echoed_ && ends(dialLine_)) echoed_ = true;
  if (!connected_ && ends(connectText_)) connected_ = true;
  if (!busy_ && (ends("BUSY") || ends("NO CARRIER"))) busy_ = true;
}

}  // namespace zl
