#pragma once
// The remote's bytes as a VT102 with xterm's additions reads them, the
// subset that bash, readline, less, vi and top use: UTF-8 text, the DEC
// line-drawing set, scroll regions, insert and delete of lines and
// characters, erasing, the cursor keys' application mode, save and restore,
// the 16 colours and the 256-colour and true-colour forms (as the nearest PC
// colour), reports of the cursor and the device. What it does not act on
// (bracketed paste, the alternate screen, mouse modes, titles and other
// strings) is read whole and dropped. Bytes in, actions out
// (screen_action.h); no I/O and no waiting.

#include <optional>
#include <vector>

#include "session/remote/pen.h"
#include "session/remote/screen_action.h"
#include "session/remote/sequence_reader.h"

namespace zl {

class Vt102Parser final : private SequenceHandler {
 public:
  // The most a repeat (REP) draws: a screen full.
  static constexpr int kMaxRepeat = 80 * 24;

  void take(char c);
  const std::vector<term::Action>& actions() const { return actions_; }
  // As after power-on.
  void reset();

 private:
  enum class Charset { Ascii, LineDrawing, British };

  void text(char32_t c) override;
  void control(char c) override;
  void escape(char first, char second, char final) override;
  void controlSequence(const ControlSequence& seq) override;
  void privateMode(const ControlSequence& seq);
  void ansiMode(const ControlSequence& seq);
  void print(char32_t c);
  void saveCursor();
  void restoreCursor();
  void showAttributes();

  SequenceReader reader_{TextEncoding::Utf8};
  Pen pen_;
  Charset g0_ = Charset::Ascii, g1_ = Charset::Ascii;
  bool shifted_ = false;  // G1 in use (SO)
  struct Saved {
    Pen pen;
    Charset g0 = Charset::Ascii, g1 = Charset::Ascii;
    bool shifted = false;
  } saved_;
  std::optional<Glyph> last_;  // the last character drawn, for REP
  std::vector<term::Action> actions_;
};

}  // namespace zl
