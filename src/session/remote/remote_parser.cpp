/*
 * Builds remote sequences and commands up over successive bytes, with phase_ recording what the
 * next byte means. An escape sequence gathers in collected_ until a final byte, the length limit
 * or the deadline; a command gathers whole lines there while line_ holds the one being read. Each
 * byte taken clears actions_ first, so the caller must carry them out before giving the next.
 */
#include "session/remote/remote_parser.h"

namespace zl {

bool RemoteParser::takeSequenceByte(char c, double now) {
  actions_.clear();
  if (c == kEscape || c == '^') {
    // Also inside a sequence: the window starts again.
    phase_ = Phase::Escape;
    deadline_ = now + kEscapeWindow;
  }
  if (phase_ == Phase::Escape) {
    escapeByte(c, now);
    return true;
  }
  if (isRemoteCode(c)) {
    phase_ = Phase::Command;
    deadline_ = now + kCommandWindow;
    collected_.assign(1, c);
    line_.clear();
    return true;
  }
  return false;
}

bool RemoteParser::takeRaw(char c, double now, bool carrier) {
  actions_.clear();
  switch (phase_) {
    // Both operands are taken whatever their value, even an ESC, and with no look at the deadline.
    case Phase::CursorRow:
      rowCode_ = c;
      phase_ = Phase::CursorColumn;
      return true;
    case Phase::CursorColumn:
      cursorOperands(rowCode_, c, actions_);
      end();
      return true;
    case Phase::Command:
      if (now > deadline_ || !carrier) {
        end();
        return false;
      }
      commandByte(c);
      return true;
    case Phase::Ground:
    case Phase::Escape:
      break;
  }
  return false;
}

void RemoteParser::escapeByte(char c, double now) {
  if (c == kDelete) return;
  collected_ += c;
  if (collected_.size() > kMaxEscapeLength) {
    showCollected();
  } else if (isEscapeFinal(c)) {
    // On Continue the phase and collected_ stay, so the next byte is appended to the same
    // sequence.
    switch (interpretEscape(memory_, collected_, actions_)) {
      case EscapeEnd::Done:
        end();
        break;
      case EscapeEnd::Continue:
        break;
      case EscapeEnd::CursorOperands:
        collected_.clear();
        phase_ = Phase::CursorRow;
        break;
    }
  } else if (now > deadline_) {
    showCollected();
  }
}

void RemoteParser::commandByte(char c) {
  line_ += c;
  if (c != kCarriageReturn) {
    if (line_.size() > kMaxCommandLength) end();
    return;
  }
  // The end line is exactly the end byte and a carriage return; it is not added to collected_,
  // which argumentsOf() reads.
  if (line_.size() == 2 && static_cast<unsigned char>(line_[0]) == kCommandEnd) {
    auto code = static_cast<RemoteCode>(collected_[0]);
    actions_.push_back(remote::Command{code, argumentsOf(collected_)});
    end();
    return;
  }
  collected_ += line_;
  line_.clear();
  if (collected_.size() > kMaxCommandLength) end();
}

// A sequence shown as text is over, a music string among them: the next
// sequence acts again rather than being taken for more notes.
void RemoteParser::showCollected() {
  memory_.musicMode = false;
  actions_.push_back(remote::ShowText{collected_});
  end();
}

// Leaves actions_ for the caller to read, and memory_, which outlasts a sequence.
void RemoteParser::end() {
  phase_ = Phase::Ground;
  collected_.clear();
  line_.clear();
}

}  // namespace zl
