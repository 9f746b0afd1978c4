#pragma once
// The interpreter of the remote's bytes. Escape sequences and remote screen
// commands go in a byte at a time, with the seconds clock at which the byte
// arrived; actions come out (remote_action.h). It never reads, waits or
// writes: a sequence that is not complete yet is state with a deadline, and
// the program goes on serving keys and the line meanwhile.
//
// Two ways in, as the bytes take two paths through the receive steps:
//   takeRaw()  the bytes that follow an ESC Y (its two operands) or a
//              command introducer (its lines), exactly as they came off the
//              line, before any stripping, capture or line-feed handling;
//   take()     every other byte, once it passed those steps, while
//              interpretation is on (graphics on, carrier present).

#include <cstddef>
#include <string>
#include <vector>

#include "console/control_codes.h"
#include "session/remote/escape_sequence.h"
#include "session/remote/remote_action.h"

namespace zl {

class RemoteParser {
 public:
  // Longest sequence collected before it is shown as text: bounds the memory
  // and time a flood of unterminated sequences can take.
  static constexpr std::size_t kMaxEscapeLength = 512;
  // Longest command (or line of one) collected: bounds what a flood of
  // argument lines can take.
  static constexpr std::size_t kMaxCommandLength = 2048;
  // Seconds an escape sequence and a remote command may take to arrive.
  static constexpr double kEscapeWindow = 4;
  static constexpr double kCommandWindow = 3;

  // True when the next byte from the line goes to takeRaw().
  bool wantsRaw() const { return phase_ >= Phase::CursorRow; }
  // Takes a byte that wantsRaw(). False when the command being collected has
  // missed its deadline or lost the carrier: it is dropped, and the byte is
  // to be handled as a fresh one.
  bool takeRaw(char c, double now, bool carrier);
  // Takes a byte when it belongs to a sequence or starts one; false when it
  // is ordinary text.
  bool take(char c, double now) {
    if (phase_ == Phase::Ground && c != kEscape && c != '^' && !isRemoteCode(c)) return false;
    return takeSequenceByte(c, now);
  }

  // The carrier is gone: an escape sequence being collected is shown as
  // text (in actions()), so that it cannot swallow the next call's first one.
  void carrierLost() {
    actions_.clear();
    if (phase_ == Phase::Escape) showCollected();
  }

  // The program spent `seconds` on a command of the user's while a sequence
  // or command was arriving: that time does not count against the remote.
  void postpone(double seconds) {
    if (phase_ != Phase::Ground) deadline_ += seconds;
  }

  // What the last byte taken asks for, in order.
  const std::vector<remote::Action>& actions() const { return actions_; }

 private:
  // The phases from CursorRow on take their bytes raw.
  enum class Phase { Ground, Escape, CursorRow, CursorColumn, Command };

  bool takeSequenceByte(char c, double now);
  void escapeByte(char c, double now);
  void commandByte(char c);
  void showCollected();
  void end();

  Phase phase_ = Phase::Ground;
  double deadline_ = 0;
  std::string collected_;  // the escape sequence, or the command with its complete lines
  std::string line_;       // the command line being read
  char rowCode_ = 0;       // ESC Y's first operand
  EscapeMemory memory_;
  std::vector<remote::Action> actions_;
};

}  // namespace zl
