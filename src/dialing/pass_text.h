#pragma once
// What the modem has said during one pass of redial, and what that means.
// Replies are found as substrings of everything read in the pass, so a reply
// that comes in pieces is still found.

#include <string>
#include <string_view>

namespace zl {

class PassText {
 public:
  // `dialLine`: the dialing command and number, as the modem echoes them.
  PassText(std::string dialLine, std::string connectText);

  void take(char c);
  // Whether more should be read: not once the connect text and the end of
  // its line are in, so that what the remote sends after it is left to the
  // terminal.
  bool wantsMore() const { return !connected_ || !lineEnded_; }

  bool echoed() const { return echoed_; }
  bool connected() const { return connected_; }
  // BUSY or NO CARRIER.
  bool busy() const { return busy_; }
  const std::string& text() const { return text_; }

 private:
  bool ends(std::string_view word) const { return std::string_view(text_).ends_with(word); }

  std::string dialLine_;
  std::string connectText_;
  std::string text_;
  bool echoed_;
  bool connected_;
  bool busy_ = false;
  bool lineEnded_ = false;
};

}  // namespace zl
