/*
 * Assembles UTF-8 characters a byte at a time, giving U+FFFD for a malformed one; E2 82 AC gives
 * 20AC hex.
 */
#include "session/remote/utf8_reader.h"

namespace zl {

Utf8Reader::Step Utf8Reader::take(unsigned char b) {
  if (pending_ > 0) {
    if ((b & 0xC0) != 0x80) {
      pending_ = 0;
      return {kReplacement, true};
    }
    partial_ = (partial_ << 6) | (b & 0x3F);
    if (--pending_ > 0) return {};
    // least_ rejects overlong forms: E0 80 80 adds up to 0, below 800 hex.
    bool valid =
        partial_ >= least_ && partial_ <= 0x10FFFF && !(partial_ >= 0xD800 && partial_ <= 0xDFFF);
    return {valid ? partial_ : kReplacement};
  }
  // C0 and C1 are left out, as they could start only overlong forms.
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
    return {kReplacement};  // a lone continuation byte, or one never used
  }
  return {};
}

}  // namespace zl
