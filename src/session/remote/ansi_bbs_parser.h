#pragma once
// The remote's bytes as an ANSI-BBS terminal reads them (ANSI.SYS as
// bulletin boards use it, and SyncTERM): every byte above 31 a CP437
// character (128-141 too: no remote screen commands), control sequences
// with their counts, save and restore of the cursor, the cursor position
// report, and ANSI music (ESC [ M or ESC [ N, a music macro string, code
// 14). Bytes in, actions out (screen_action.h); no I/O and no waiting.

#include <string>
#include <vector>

#include "session/remote/pen.h"
#include "session/remote/screen_action.h"
#include "session/remote/sequence_reader.h"

namespace zl {

class AnsiBbsParser final : private SequenceHandler {
 public:
  // The longest music string: a longer one was text after all.
  static constexpr std::size_t kMaxMusic = 1024;

  void take(char c);
  const std::vector<term::Action>& actions() const { return actions_; }
  // As after power-on: plain text, the normal colours.
  void reset();

 private:
  void text(char32_t c) override;
  void control(char c) override;
  void escape(char first, char second, char final) override;
  void controlSequence(const ControlSequence& seq) override;
  void music(char c);
  void print(std::uint8_t code) { actions_.push_back(term::Print{Glyph{code}}); }
  void showAttributes();

  SequenceReader reader_{TextEncoding::Cp437};
  Pen pen_;
  Pen savedPen_;
  bool inMusic_ = false;
  std::string musicText_;       // what the music string is played as
  std::size_t musicStart_ = 0;  // where the characters received begin in it
  std::vector<term::Action> actions_;
};

}  // namespace zl
