#pragma once
// The syntax of control sequences as DEC's terminals and xterm read it
// (ECMA-48, after Paul Williams' state diagram of the VT500 parser): bytes
// go in, and each complete piece goes to a handler as text, a control code,
// an escape sequence or a control sequence. Strings (OSC titles, DCS, SOS,
// PM, APC) are read to their end and dropped. Nothing here gives a meaning.
//
// Every sequence ends at a byte that cannot be part of it: CAN and SUB
// abort it, ESC begins a new one, and a byte above 127 ends it and is read
// as text, so a broken sequence never swallows what follows it.

#include <array>
#include <cstdint>

#include "session/remote/utf8_reader.h"

namespace zl {

// How bytes above 127 are read: as CP437 codes, each a character, or as
// UTF-8 (a broken or overlong form gives U+FFFD).
enum class TextEncoding { Cp437, Utf8 };

// A control sequence: ESC [, an optional private marker, numbers separated
// by ";" (":" starts a sub-number: SGR 38:2::255:0:0), intermediate bytes
// and the final byte.
struct ControlSequence {
  static constexpr int kMaxParams = 32;  // any further numbers are dropped
  static constexpr int kMissing = -1;
  static constexpr int kMaxValue = 65535;

  char marker = 0;        // one of "<=>?", or 0
  char intermediate = 0;  // the first of 0x20-0x2F, or 0
  char final = 0;
  int count = 0;
  std::array<int, kMaxParams> params{};  // kMissing where empty
  std::array<bool, kMaxParams> sub{};    // true for a number after ":"

  // The value of the number at `i`, `fallback` when missing or not there.
  int param(int i, int fallback) const {
    return i < count && params[i] != kMissing ? params[i] : fallback;
  }
  // As param(), but 0 counts as 1 (cursor moves, counts of lines).
  int countAt(int i) const {
    int v = param(i, 1);
    return v == 0 ? 1 : v;
  }
};

class SequenceHandler {
 public:
  virtual ~SequenceHandler() = default;
  // A character: a CP437 code or a Unicode code point, by the encoding.
  virtual void text(char32_t c) = 0;
  // A C0 control code (0-31) or DEL.
  virtual void control(char c) = 0;
  // ESC, up to two intermediate bytes (0 where none) and the final byte.
  virtual void escape(char first, char second, char final) = 0;
  virtual void controlSequence(const ControlSequence& seq) = 0;
};

class SequenceReader {
 public:
  explicit SequenceReader(TextEncoding encoding) : encoding_(encoding) {}
  void take(unsigned char b, SequenceHandler& h);
  // Back to plain text, as after power-on.
  void reset();

 private:
  enum class State {
    Ground,
    Escape,
    EscapeIntermediate,
    CsiEntry,
    CsiParam,
    CsiIntermediate,
    CsiIgnore,
    String,
    StringEscape,
  };
  void ground(unsigned char b, SequenceHandler& h);
  void utf8(unsigned char b, SequenceHandler& h);
  void escape(unsigned char b, SequenceHandler& h);
  void csi(unsigned char b, SequenceHandler& h);
  void string(unsigned char b, SequenceHandler& h);
  void startEscape();
  void startCsi();
  void param(unsigned char b);

  TextEncoding encoding_;
  State state_ = State::Ground;
  Utf8Reader utf8_;
  char intermediates_[2] = {0, 0};
  bool oscString_ = false;  // a BEL ends an OSC string too
  ControlSequence seq_;
};

}  // namespace zl
