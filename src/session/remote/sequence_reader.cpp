#include "session/remote/sequence_reader.h"

#include <algorithm>

#include "console/control_codes.h"

namespace zl {

namespace {

constexpr unsigned char kCan = 0x18;
constexpr unsigned char kSub = 0x1A;
constexpr char32_t kReplacement = 0xFFFD;

bool isIntermediate(unsigned char b) {
  return b >= 0x20 && b <= 0x2F;
}
bool isFinal(unsigned char b) {
  return b >= 0x40 && b <= 0x7E;
}

}  // namespace

void SequenceReader::reset() {
  state_ = State::Ground;
  pending_ = 0;
}

void SequenceReader::take(unsigned char b, SequenceHandler& h) {
  if (state_ == State::String || state_ == State::StringEscape) return string(b, h);
  if (state_ != State::Ground && (b == kEscape || b == kCan || b == kSub || b >= 0x80)) {
    // The end of the sequence under way: ESC begins the next one, CAN and
    // SUB only cancel, and a byte above 127 is text.
    state_ = State::Ground;
    if (b == kCan || b == kSub) return;
  }
  switch (state_) {
    case State::Ground:
      if (pending_ > 0 || (encoding_ == TextEncoding::Utf8 && b >= 0x80)) return utf8(b, h);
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
  if (pending_ > 0) {
    if ((b & 0xC0) == 0x80) {
      partial_ = (partial_ << 6) | (b & 0x3F);
      if (--pending_ > 0) return;
      bool valid =
          partial_ >= least_ && partial_ <= 0x10FFFF && !(partial_ >= 0xD800 && partial_ <= 0xDFFF);
      h.text(valid ? partial_ : kReplacement);
      return;
    }
    // Cut short: the character is broken, and this byte starts afresh.
    pending_ = 0;
    h.text(kReplacement);
    return take(b, h);
  }
  if (b >= 0xC2 && b <= 0xDF) {
    partial_ = b & 0x1F;
    pending_ = 1;
    least_ = 0x80;
  } else if (b >= 0xE0 && b <= 0xEF) {
    partial_ = b & 0x0F;
    pending_ = 2;
    least_ = 0x800;
  } else if (b >= 0xF0 && b <= 0xF4) {
    partial_ = b & 0x07;
    pending_ = 3;
    least_ = 0x10000;
  } else {
    h.text(kReplacement);  // a lone continuation byte, or one never used
  }
}

void SequenceReader::startEscape() {
  state_ = State::Escape;
  intermediates_[0] = intermediates_[1] = 0;
}

void SequenceReader::escape(unsigned char b, SequenceHandler& h) {
  if (b < 0x20) return h.control(static_cast<char>(b));  // acts inside a sequence
  if (b == kDelete) return;
  if (isIntermediate(b)) {
    if (state_ == State::Escape)
      intermediates_[0] = static_cast<char>(b);
    else if (intermediates_[1] == 0)
      intermediates_[1] = static_cast<char>(b);
    state_ = State::EscapeIntermediate;
    return;
  }
  state_ = State::Ground;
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
  seq_.marker = seq_.intermediate = 0;
  seq_.count = 0;
}

void SequenceReader::param(unsigned char b) {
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
  seq_.params[i] = std::min(v * 10 + (b - '0'), ControlSequence::kMaxValue);
}

void SequenceReader::csi(unsigned char b, SequenceHandler& h) {
  if (b < 0x20) return h.control(static_cast<char>(b));
  if (b == kDelete) return;
  bool paramByte = (b >= '0' && b <= '9') || b == ';' || b == ':';
  switch (state_) {
    case State::CsiEntry:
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
  state_ = State::Ground;
  seq_.final = static_cast<char>(b);
  seq_.count = std::min(seq_.count, ControlSequence::kMaxParams);
  h.controlSequence(seq_);
}

void SequenceReader::string(unsigned char b, SequenceHandler& h) {
  if (state_ == State::StringEscape) {
    state_ = State::Ground;
    if (b == '\\') return;  // ST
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
