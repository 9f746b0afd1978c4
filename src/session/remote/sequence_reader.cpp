/*
 * Sorts a byte stream into text, controls, escape sequences and control sequences, with state_
 * telling which piece is under way. take() deals first with strings and with bytes that break a
 * sequence off, then passes the byte to the function for the state. That function either stores it
 * in intermediates_ or seq_, or completes the piece and calls the handler. State carries over
 * between calls, so input may be split at any byte.
 */
#include "session/remote/sequence_reader.h"

#include <algorithm>

#include "console/control_codes.h"

namespace zl {

namespace {

constexpr unsigned char kCan = 0x18;
constexpr unsigned char kSub = 0x1A;

bool isIntermediate(unsigned char b) {
  return b >= 0x20 && b <= 0x2F;
}
bool isFinal(unsigned char b) {
  return b >= 0x40 && b <= 0x7E;
}

}  // namespace

// The collected intermediates and numbers need no clearing here, since startEscape() and
// startCsi() do that before they are used again.
void SequenceReader::reset() {
  state_ = State::Ground;
  utf8_.reset();
}

void SequenceReader::take(unsigned char b, SequenceHandler& h) {
  // Strings come before the general test because they end by rules of their own: a byte above 127
  // inside one is dropped, not read as text.
  if (state_ == State::String || state_ == State::StringEscape) return string(b, h);
  if (state_ != State::Ground && (b == kEscape || b == kCan || b == kSub || b >= 0x80)) {
    // The end of the sequence under way: ESC begins the next one, CAN and
    // SUB only cancel, and a byte above 127 is text.
    state_ = State::Ground;
    if (b == kCan || b == kSub) return;
  }
  switch (state_) {
    case State::Ground:
      // A pending character gets the byte even when it is an ESC, so that the broken character is
      // reported before the ESC starts its sequence.
      if (utf8_.pending() || (encoding_ == TextEncoding::Utf8 && b >= 0x80)) return utf8(b, h);
      if (b == kEscape) return startEscape();
      return ground(b, h);
    case State::Escape:
    case State::EscapeIntermediate:
      return escape(b, h);
    default:
      return csi(b, h);
  }
}

// One byte of plain text or a control code.
void SequenceReader::ground(unsigned char b, SequenceHandler& h) {
  if (b < 0x20 || b == kDelete)
    h.control(static_cast<char>(b));
  else
    h.text(b);
}

void SequenceReader::utf8(unsigned char b, SequenceHandler& h) {
  Utf8Reader::Step step = utf8_.take(b);
  if (step.character) h.text(*step.character);
  // The byte that broke a character off still has its own meaning: in UTF-8, E2 then 41 gives
  // U+FFFD and then "A". The reader is no longer pending by then, so this repeats once at most.
  if (step.readAgain) take(b, h);
}

void SequenceReader::startEscape() {
  state_ = State::Escape;
  intermediates_[0] = intermediates_[1] = 0;
}

void SequenceReader::escape(unsigned char b, SequenceHandler& h) {
  if (b < 0x20) return h.control(static_cast<char>(b));  // acts inside a sequence
  if (b == kDelete) return;
  if (isIntermediate(b)) {
    // The first two intermediates are kept and further ones dropped. ESC ( B reaches the handler
    // as '(', 0, 'B'.
    if (state_ == State::Escape)
      intermediates_[0] = static_cast<char>(b);
    else if (intermediates_[1] == 0)
      intermediates_[1] = static_cast<char>(b);
    state_ = State::EscapeIntermediate;
    return;
  }
  state_ = State::Ground;
  // After an intermediate byte, "[" or "]" is an ordinary final byte and opens nothing.
  if (intermediates_[0] == 0) {
    switch (b) {
      case '[':
        return startCsi();
      case ']':
      case 'P':
      case 'X':
      case '^':
      case '_':
        state_ = State::String;
        oscString_ = b == ']';
        return;
      default:
        break;
    }
  }
  h.escape(intermediates_[0], intermediates_[1], static_cast<char>(b));
}

void SequenceReader::startCsi() {
  state_ = State::CsiEntry;
  // The old params stay in place; param() sets each slot to kMissing as its number begins.
  seq_.marker = seq_.intermediate = 0;
  seq_.count = 0;
}

void SequenceReader::param(unsigned char b) {
  // The first parameter byte opens number 0, so a sequence without any keeps count 0. For ";5" the
  // separator leaves number 0 missing and opens number 1, which becomes 5.
  if (seq_.count == 0) {
    seq_.params[0] = ControlSequence::kMissing;
    seq_.sub[0] = false;
    seq_.count = 1;
  }
  if (b == ';' || b == ':') {
    if (seq_.count < ControlSequence::kMaxParams) {
      seq_.params[seq_.count] = ControlSequence::kMissing;
      seq_.sub[seq_.count] = b == ':';
    }
    ++seq_.count;  // counts on past the end, and is cut when dispatched
    return;
  }
  int i = seq_.count - 1;
  if (i >= ControlSequence::kMaxParams) return;
  int v = seq_.params[i] == ControlSequence::kMissing ? 0 : seq_.params[i];
  // Capping at each digit keeps the next multiplication within int, however many digits come.
  seq_.params[i] = std::min(v * 10 + (b - '0'), ControlSequence::kMaxValue);
}

void SequenceReader::csi(unsigned char b, SequenceHandler& h) {
  if (b < 0x20) return h.control(static_cast<char>(b));
  if (b == kDelete) return;
  bool paramByte = (b >= '0' && b <= '9') || b == ';' || b == ':';
  switch (state_) {
    case State::CsiEntry:
      // A private marker counts only right after the "["; later it makes the whole sequence
      // ignored.
      if (b >= 0x3C && b <= 0x3F) {
        seq_.marker = static_cast<char>(b);
        state_ = State::CsiParam;
        return;
      }
      [[fallthrough]];
    case State::CsiParam:
      if (paramByte) {
        state_ = State::CsiParam;
        return param(b);
      }
      if (b >= 0x3C && b <= 0x3F) {
        state_ = State::CsiIgnore;
        return;
      }
      break;
    case State::CsiIntermediate:
      if (b >= 0x30 && b <= 0x3F) {
        state_ = State::CsiIgnore;
        return;
      }
      break;
    case State::CsiIgnore:
      // An ignored sequence is still read to its final byte, so that its remainder does not appear
      // as text.
      if (isFinal(b)) state_ = State::Ground;
      return;
    default:
      break;
  }
  if (isIntermediate(b)) {
    if (seq_.intermediate == 0) seq_.intermediate = static_cast<char>(b);
    state_ = State::CsiIntermediate;
    return;
  }
  // Just final bytes, 40 to 7E hex, get this far: the tests above took the rest, and take() ended
  // the sequence for those above 127.
  state_ = State::Ground;
  seq_.final = static_cast<char>(b);
  seq_.count = std::min(seq_.count, ControlSequence::kMaxParams);
  h.controlSequence(seq_);
}

void SequenceReader::string(unsigned char b, SequenceHandler& h) {
  if (state_ == State::StringEscape) {
    state_ = State::Ground;
    if (b == '\\') return;  // ST
    // An ESC without a backslash ends the string too, and this byte is read as the second of a new
    // sequence.
    startEscape();
    return take(b, h);
  }
  if (b == kEscape) {
    state_ = State::StringEscape;
  } else if (b == kCan || b == kSub || (b == kBell && oscString_)) {
    state_ = State::Ground;
  }
}

}  // namespace zl
