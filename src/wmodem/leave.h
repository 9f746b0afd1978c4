#pragma once
// What leaving a WMODEM exchange undoes: the exchange's own colours, and
// what the other side still sends.

namespace zl {

class Session;
class WmodemLink;

// While it lives, the exchange runs in white on black with bright white
// highlights, whatever the user's colours; restore() (or the end of its
// life, on any way out) gives the user's colours back.
class WmodemColours {
 public:
  explicit WmodemColours(Session& s);
  ~WmodemColours() { restore(); }
  WmodemColours(const WmodemColours&) = delete;
  WmodemColours& operator=(const WmodemColours&) = delete;
  void restore();

 private:
  Session& s_;
  bool swapped_ = true;
  int fg_, bg_, high_;  // the user's
};

// Reads and throws away what arrives until the line has been quiet for a
// moment or a form feed came outside the records still on their way (one
// inside is data: it comes in almost every binary block). A remote that
// keeps sending is cut off after three seconds, so that it cannot hold the
// program.
void drainLine(Session& s, WmodemLink& link);

}  // namespace zl
