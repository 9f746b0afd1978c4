#pragma once
// Turns the bytes a terminal sends for typed keys (xterm, tmux/screen, the
// Linux console, rxvt) into the program's keys: one CP437 character, or an
// extended key with its PC scan code. Pure: no I/O, time comes from the caller.

#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "console/keys.h"
#include "platform/clock.h"

namespace zl {

class KeyboardDecoder {
 public:
  // An ESC that nothing follows within this time is the Esc key itself; a
  // terminal sends the rest of a sequence well within it.
  static constexpr Duration kEscapeTimeout = std::chrono::milliseconds(30);

  // Decodes `bytes` that arrived at monotonic time `now`.
  void feed(std::string_view bytes, Duration now);
  // When the incomplete escape sequence held must be settled by expire().
  std::optional<Duration> pendingDeadline() const;
  // Settles an incomplete escape sequence whose deadline has passed: ESC alone
  // is the Esc key (27), ESC O is Alt-O, anything longer is dropped.
  void expire(Duration now);

  bool hasKey() const { return !keys_.empty(); }
  std::optional<Key> nextKey();
  // Replies of the terminal to a query (CSI ? ... c device attributes, CSI ... t
  // window reports), which arrive among the keys; the whole sequence.
  std::optional<std::string> nextReply();

 private:
  void take(unsigned char b, Duration now);
  void start(unsigned char b, Duration now);
  void continueUtf8(unsigned char b, Duration now);
  void continueEscape(unsigned char b, Duration now);
  // Interprets pending_ (ESC [ ... or ESC O ...); false while more bytes are needed.
  bool settleEscape();
  // Ends an incomplete escape sequence as if it had timed out.
  void settlePartial();
  void finishCsi(std::string_view body, char final);
  void finishSs3(std::string_view params, char final);
  void pushChar(unsigned char c);
  void pushScan(int scanCode);

  std::string pending_;  // an incomplete escape sequence or UTF-8 character
  Duration deadline_{};
  bool discarding_ = false;  // skipping the tail of an overlong sequence
  std::deque<Key> keys_;
  std::deque<std::string> replies_;
};

}  // namespace zl
