#include "session/remote/ansi_bbs_parser.h"

#include "session/remote/common_sequences.h"
#include "session/remote/remote_codes.h"

namespace zl {

using namespace term;

void AnsiBbsParser::reset() {
  reader_.reset();
  pen_ = savedPen_ = Pen{};
  inMusic_ = false;
  musicText_.clear();
}

void AnsiBbsParser::take(char c) {
  actions_.clear();
  if (inMusic_) return music(c);
  reader_.take(static_cast<unsigned char>(c), *this);
}

// A music string goes on while it is plain ASCII; code 14 plays it, and
// anything else shows that it was text after all: it is shown, and the byte
// read as usual.
void AnsiBbsParser::music(char c) {
  if (c == kMusicEnd) {
    inMusic_ = false;
    actions_.push_back(PlayMusic{musicText_});
    return;
  }
  if (c >= 0x20 && c < 0x7F && musicText_.size() < kMaxMusic) {
    musicText_ += c;
    return;
  }
  inMusic_ = false;
  for (std::size_t i = musicStart_; i < musicText_.size(); ++i)
    print(static_cast<std::uint8_t>(musicText_[i]));
  reader_.take(static_cast<unsigned char>(c), *this);
}

void AnsiBbsParser::text(char32_t c) {
  print(static_cast<std::uint8_t>(c));
}

void AnsiBbsParser::control(char c) {
  if (commonControl(c, actions_)) return;
  switch (c) {
    case 10:
      actions_.push_back(Index{});
      break;
    case 12:  // form feed: a new page
      actions_.push_back(EraseDisplay{2});
      actions_.push_back(CursorTo{1, 1});
      break;
    case 5:     // ENQ is never shown
    case 0x18:  // CAN and SUB (the end of a DOS text file) show nothing
    case 0x1A:
      break;
    default:  // the other control codes show their CP437 glyphs
      print(static_cast<std::uint8_t>(c));
  }
}

void AnsiBbsParser::escape(char first, char, char final) {
  if (first != 0 || commonEscape(final, actions_)) return;
  if (final == '7') {
    savedPen_ = pen_;
    actions_.push_back(SaveCursor{});
  } else if (final == '8') {
    pen_ = savedPen_;
    showAttributes();
    actions_.push_back(RestoreCursor{});
  }
}

void AnsiBbsParser::showAttributes() {
  actions_.push_back(SetAttributes{pen_.drawAttr(), pen_.eraseAttr()});
}

void AnsiBbsParser::controlSequence(const ControlSequence& seq) {
  if (seq.intermediate != 0) return;
  if (seq.marker == '?') {
    // SyncTERM's modes: line wrap (7) and the cursor (25).
    for (int i = 0; i < seq.count; ++i) {
      int mode = seq.param(i, 0);
      bool on = seq.final == 'h';
      if (seq.final != 'h' && seq.final != 'l') return;
      if (mode == 7) actions_.push_back(SetMode{Mode::Autowrap, on});
      if (mode == 25) actions_.push_back(SetMode{Mode::CursorVisible, on});
    }
    return;
  }
  if (seq.marker != 0) return;
  switch (seq.final) {
    case 'M':
    case 'N':
      if (seq.count == 0) {
        // ANSI music: after ESC [M the string's own M commands (MF, MB,
        // ...) begin with this M; ESC [N only starts the string.
        inMusic_ = true;
        musicText_.assign(seq.final == 'M' ? 1 : 0, 'M');
        musicStart_ = musicText_.size();
        return;
      }
      break;
    case 'J':
      commonSequence(seq, actions_);
      // As ANSI.SYS: clearing the screen also homes the cursor.
      if (seq.param(0, 0) == 2) actions_.push_back(CursorTo{1, 1});
      return;
    case 'm':
      applySgr(pen_, seq);
      showAttributes();
      return;
    case 's':
      actions_.push_back(SaveCursor{});
      return;
    case 'u':
      actions_.push_back(RestoreCursor{});
      return;
    default:
      break;
  }
  commonSequence(seq, actions_);
}

}  // namespace zl
