#include "console/keyboard_decoder.h"

#include <charconv>
#include <cstdint>
#include <vector>

#include "console/control_codes.h"
#include "console/cp437.h"

namespace zl {

namespace {

constexpr std::size_t kMaxSequence = 32;  // longer is garbage and dropped

// Scan codes of a key alone and with Shift, Ctrl or Alt held; 0 where the PC
// keyboard has no code for the combination (the key is then dropped).
struct KeyCodes {
  std::uint8_t plain, shift, ctrl, alt;
};

constexpr KeyCodes functionKey(int n) {
  return {static_cast<std::uint8_t>(scan::kF1 + n - 1),
          static_cast<std::uint8_t>(scan::kShiftF1 + n - 1),
          static_cast<std::uint8_t>(scan::kCtrlF1 + n - 1),
          static_cast<std::uint8_t>(scan::kAltF1 + n - 1)};
}
// F13-F20 (CSI 25~..34~) stand for Shift-F1..F8 (Linux console, VT220 habit).
constexpr KeyCodes shiftedFunctionKey(int n) {
  auto s = static_cast<std::uint8_t>(scan::kShiftF1 + n - 1);
  return {s, s, 0, 0};
}
// Cursor-pad keys: Shift gives the plain key, as on the PC.
constexpr KeyCodes padKey(std::uint8_t plain, std::uint8_t ctrl) {
  return {plain, plain, ctrl, 0};
}
// PgUp and PgDn: with Shift, where a terminal sends them at all, they page
// through the scrollback.
constexpr KeyCodes pageKey(std::uint8_t plain, std::uint8_t shift, std::uint8_t ctrl) {
  return {plain, shift, ctrl, 0};
}

// Sequences by the form that names the key: the final letter of CSI or SS3
// (ESC [ A, ESC O A, ESC [ 1 ; 5 A), a number with "~" (ESC [ 5 ~, ESC [ 5 ; 5 ~,
// rxvt's ESC [ 5 ^), or the Linux console's ESC [ [ A..E.
struct SequenceKey {
  std::string_view form;
  KeyCodes codes;
};

constexpr SequenceKey kSequences[] = {
    {"A", padKey(scan::kUp, 0)},
    {"B", padKey(scan::kDown, 0)},
    {"C", padKey(scan::kRight, scan::kCtrlRight)},
    {"D", padKey(scan::kLeft, scan::kCtrlLeft)},
    {"H", padKey(scan::kHome, scan::kCtrlHome)},
    {"F", padKey(scan::kEnd, scan::kCtrlEnd)},
    {"Z", padKey(scan::kShiftTab, 0)},
    {"P", functionKey(1)},
    {"Q", functionKey(2)},
    {"R", functionKey(3)},
    {"S", functionKey(4)},
    {"1~", padKey(scan::kHome, scan::kCtrlHome)},
    {"7~", padKey(scan::kHome, scan::kCtrlHome)},
    {"2~", padKey(scan::kIns, 0)},
    {"3~", padKey(scan::kDel, 0)},
    {"4~", padKey(scan::kEnd, scan::kCtrlEnd)},
    {"8~", padKey(scan::kEnd, scan::kCtrlEnd)},
    {"5~", pageKey(scan::kPgUp, scan::kShiftPgUp, scan::kCtrlPgUp)},
    {"6~", pageKey(scan::kPgDn, scan::kShiftPgDn, scan::kCtrlPgDn)},
    {"11~", functionKey(1)},
    {"12~", functionKey(2)},
    {"13~", functionKey(3)},
    {"14~", functionKey(4)},
    {"15~", functionKey(5)},
    {"17~", functionKey(6)},
    {"18~", functionKey(7)},
    {"19~", functionKey(8)},
    {"20~", functionKey(9)},
    {"21~", functionKey(10)},
    {"25~", shiftedFunctionKey(1)},
    {"26~", shiftedFunctionKey(2)},
    {"28~", shiftedFunctionKey(3)},
    {"29~", shiftedFunctionKey(4)},
    {"31~", shiftedFunctionKey(5)},
    {"32~", shiftedFunctionKey(6)},
    {"33~", shiftedFunctionKey(7)},
    {"34~", shiftedFunctionKey(8)},
    {"[A", functionKey(1)},
    {"[B", functionKey(2)},
    {"[C", functionKey(3)},
    {"[D", functionKey(4)},
    {"[E", functionKey(5)},
};

// xterm modifier parameter: 1 + Shift 1 + Alt 2 + Ctrl 4 (+ Meta 8, taken as
// Alt). Alt wins over Ctrl over Shift, as in the PC keyboard BIOS.
constexpr int kShift = 2, kCtrl = 5;

int scanWithModifier(const KeyCodes& k, int modifier) {
  int m = modifier > 1 ? modifier - 1 : 0;
  if (m & (2 | 8)) return k.alt;
  if (m & 4) return k.ctrl;
  if (m & 1) return k.shift;
  return k.plain;
}

int sequenceScan(std::string_view form, int modifier) {
  for (const SequenceKey& s : kSequences)
    if (s.form == form) return scanWithModifier(s.codes, modifier);
  return 0;
}

bool isUpper(char c) {
  return c >= 'A' && c <= 'Z';
}
bool isLower(char c) {
  return c >= 'a' && c <= 'z';
}
bool isDigit(char c) {
  return c >= '0' && c <= '9';
}
bool isPrintable(unsigned char c) {
  return c >= 0x20 && c < 0x7F;
}
bool isFinal(char c) {
  return c >= 0x40 && c <= 0x7E;
}

// Alt + letter: the scan code of the letter's key, row by row of the keyboard.
int altLetterScan(char c) {
  static constexpr std::string_view kRows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
  static constexpr int kFirst[] = {scan::kAltQ, scan::kAltA, scan::kAltZ};
  if (isLower(c)) c = static_cast<char>(c - 'a' + 'A');
  for (int r = 0; r < 3; ++r)
    if (auto i = kRows[r].find(c); i != std::string_view::npos) return kFirst[r] + int(i);
  return 0;
}

int altDigitScan(char c) {
  return c == '0' ? scan::kAlt1 + 9 : scan::kAlt1 + (c - '1');
}

// "1;5" -> {1, 5}; an empty field is 0. False when the text holds anything
// but digits and ";".
bool parseParams(std::string_view text, std::vector<int>& out) {
  out.clear();
  if (text.empty()) return true;
  std::size_t pos = 0;
  for (;;) {
    std::size_t end = text.find(';', pos);
    std::string_view field = text.substr(pos, end == std::string_view::npos ? end : end - pos);
    int v = 0;
    if (!field.empty()) {
      auto [p, ec] = std::from_chars(field.data(), field.data() + field.size(), v);
      if (ec != std::errc{} || p != field.data() + field.size()) return false;
    }
    out.push_back(v);
    if (end == std::string_view::npos) return true;
    pos = end + 1;
  }
}

int lastOr(const std::vector<int>& p, int fallback) {
  return p.empty() ? fallback : p.back();
}

std::size_t utf8Length(unsigned char lead) {
  return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
}

// The second byte of a UTF-8 character after `lead`, by the ranges of RFC 3629.
bool validSecondByte(unsigned char lead, unsigned char second) {
  switch (lead) {
    case 0xE0:
      return second >= 0xA0;
    case 0xED:
      return second <= 0x9F;
    case 0xF0:
      return second >= 0x90;
    case 0xF4:
      return second <= 0x8F;
    default:
      return true;
  }
}

}  // namespace

void KeyboardDecoder::feed(std::string_view bytes, Duration now) {
  for (char c : bytes) take(static_cast<unsigned char>(c), now);
}

std::optional<Duration> KeyboardDecoder::pendingDeadline() const {
  if (pending_.empty() || pending_[0] != kEscape) return std::nullopt;
  return deadline_;
}

void KeyboardDecoder::expire(Duration now) {
  if (auto d = pendingDeadline(); d && now >= *d) settlePartial();
}

std::optional<Key> KeyboardDecoder::nextKey() {
  if (keys_.empty()) return std::nullopt;
  Key k = std::move(keys_.front());
  keys_.pop_front();
  return k;
}

std::optional<std::string> KeyboardDecoder::nextReply() {
  if (replies_.empty()) return std::nullopt;
  std::string r = std::move(replies_.front());
  replies_.pop_front();
  return r;
}

void KeyboardDecoder::take(unsigned char b, Duration now) {
  if (discarding_) {  // the rest of an overlong sequence, up to its final byte
    if (b >= 0x20 && b < 0x40) return;
    discarding_ = false;
    if (isPrintable(b)) return;
  }
  if (pending_.empty())
    start(b, now);
  else if (pending_[0] == kEscape)
    continueEscape(b, now);
  else
    continueUtf8(b, now);
}

void KeyboardDecoder::start(unsigned char b, Duration now) {
  if (b == kEscape) {
    pending_ = kEscape;
    deadline_ = now + kEscapeTimeout;
  } else if (b >= 0xC2 && b <= 0xF4) {
    pending_ = static_cast<char>(b);  // UTF-8 lead byte
  } else if (b >= 0x80) {
    // a stray continuation byte or one never used in UTF-8: dropped
  } else if (b == 0) {
    pushScan(scan::kCtrl2);
  } else if (b == '\n') {
    pushChar(13);
  } else if (b == 0x7F) {
    pushChar(8);
  } else {
    pushChar(b);
  }
}

void KeyboardDecoder::continueUtf8(unsigned char b, Duration now) {
  if ((b & 0xC0) != 0x80) {  // broken character: dropped, the byte starts anew
    pending_.clear();
    take(b, now);
    return;
  }
  if (pending_.size() == 1 && !validSecondByte(static_cast<unsigned char>(pending_[0]), b)) {
    pending_.clear();  // an overlong form or a surrogate: not a character
    return;
  }
  pending_ += static_cast<char>(b);
  if (pending_.size() < utf8Length(static_cast<unsigned char>(pending_[0]))) return;
  std::size_t at = 0;
  char32_t c = nextUtf8(pending_, at);
  pending_.clear();
  if (std::optional<std::uint8_t> code = cp437CodeOf(c))
    keys_.push_back(Key(static_cast<char>(*code)));
  else
    keys_.push_back(Key::unicode(c));
}

void KeyboardDecoder::continueEscape(unsigned char b, Duration now) {
  char c = static_cast<char>(b);
  if (pending_.size() == 1 && c != '[' && c != 'O') {
    if (isUpper(c) || isLower(c)) {
      pending_.clear();
      pushScan(altLetterScan(c));
    } else if (isDigit(c)) {
      pending_.clear();
      pushScan(altDigitScan(c));
    } else if (isPrintable(b)) {
      pending_.clear();  // Alt with a punctuation key: no PC code
    } else {
      settlePartial();  // Esc, then a key of its own (another ESC included)
      take(b, now);
    }
    return;
  }
  if (!isPrintable(b)) {  // not part of a sequence: settle what came before
    settlePartial();
    take(b, now);
    return;
  }
  pending_ += c;
  deadline_ = now + kEscapeTimeout;
  if (settleEscape()) {
    pending_.clear();
  } else if (pending_.size() >= kMaxSequence) {
    pending_.clear();
    discarding_ = true;
  }
}

void KeyboardDecoder::settlePartial() {
  if (pending_ == "\x1b")
    pushChar(27);
  else if (pending_ == "\x1bO")
    pushScan(scan::kAltO);
  pending_.clear();
}

bool KeyboardDecoder::settleEscape() {
  std::string_view body = std::string_view(pending_).substr(2);
  if (body.empty()) return false;
  char last = body.back();
  if (pending_[1] == 'O') {  // SS3: optional modifier digits, then a final
    if (isFinal(last)) {
      finishSs3(body.substr(0, body.size() - 1), last);
      return true;
    }
    return !(isDigit(last) || last == ';');  // anything else: dropped
  }
  if (body[0] == '[') {  // Linux console: ESC [ [ A..E
    if (body.size() < 2) return false;
    pushScan(sequenceScan(body.substr(0, 2), 1));
    return true;
  }
  // rxvt ends a numbered key with "$" for Shift (an intermediate byte elsewhere).
  bool rxvtShift = last == '$' && isDigit(body[0]);
  if (!isFinal(last) && !rxvtShift) return false;
  finishCsi(body.substr(0, body.size() - 1), last);
  return true;
}

void KeyboardDecoder::finishCsi(std::string_view params, char final) {
  bool privateMarker = !params.empty() && params[0] >= '<' && params[0] <= '?';
  if (privateMarker || final == 't') {
    replies_.push_back(pending_);
    return;
  }
  std::vector<int> p;
  if (!parseParams(params, p)) return;
  switch (final) {
    case '~':
    case '$':
    case '^':
    case '@': {
      int number = p.empty() ? 0 : p[0];
      int modifier = final == '~'   ? (p.size() >= 2 ? p[1] : 1)
                     : final == '$' ? kShift
                     : final == '^' ? kCtrl
                                    : kCtrl + 1;  // rxvt "@": Ctrl+Shift
      pushScan(sequenceScan(std::to_string(number) + "~", modifier));
      return;
    }
    default:
      if (final >= 'a' && final <= 'd')  // rxvt: Shift + cursor key
        pushScan(sequenceScan(std::string(1, char(final - 'a' + 'A')), kShift));
      else
        pushScan(sequenceScan(std::string(1, final), lastOr(p, 1)));
  }
}

void KeyboardDecoder::finishSs3(std::string_view params, char final) {
  std::vector<int> p;
  if (!parseParams(params, p)) return;
  if (final >= 'a' && final <= 'd')  // rxvt: Ctrl + cursor key
    pushScan(sequenceScan(std::string(1, char(final - 'a' + 'A')), kCtrl));
  else
    pushScan(sequenceScan(std::string(1, final), lastOr(p, 1)));
}

void KeyboardDecoder::pushChar(unsigned char c) {
  keys_.push_back(Key(static_cast<char>(c)));
}

void KeyboardDecoder::pushScan(int scanCode) {
  if (scanCode > 0) keys_.push_back(extendedKey(static_cast<std::uint8_t>(scanCode)));
}

}  // namespace zl
