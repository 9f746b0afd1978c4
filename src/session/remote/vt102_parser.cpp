/*
 * Turns the remote's bytes into screen actions. take() feeds each byte to reader_, which calls
 * back into text(), control(), escape() or controlSequence(), and these append to actions_ for the
 * caller to carry out. Between bytes the parser keeps the pen, the two character sets, the saved
 * state and the last glyph; the cursor's position is not among them, so saving and restoring need
 * an action as well as the fields here. Sequences shared with other emulations go through the
 * common helpers.
 */
#include "session/remote/vt102_parser.h"

#include <algorithm>

#include "console/char_width.h"
#include "console/cp437.h"
#include "session/remote/common_sequences.h"

namespace zl {

namespace {

using namespace term;

// Primary device attributes: a VT102.
constexpr std::string_view kDeviceAttributes = "\x1b[?6c";

// The DEC special graphics set over 0x5F-0x7E (the line drawing that
// curses uses through acsc).
constexpr char32_t kLineDrawing[32] = {
    0x00A0, 0x25C6, 0x2592, 0x2409, 0x240C, 0x240D, 0x240A, 0x00B0, 0x00B1, 0x2424, 0x240B,
    0x2518, 0x2510, 0x250C, 0x2514, 0x253C, 0x23BA, 0x23BB, 0x2500, 0x23BC, 0x23BD, 0x251C,
    0x2524, 0x2534, 0x252C, 0x2502, 0x2264, 0x2265, 0x03C0, 0x2260, 0x00A3, 0x00B7,
};

}  // namespace

// actions_ is left as it is, so a reset during a byte does not lose what that byte has already
// queued. With saved_ cleared too, a later restore brings back the default pen and ASCII.
void Vt102Parser::reset() {
  reader_.reset();
  pen_ = Pen{};
  g0_ = g1_ = Charset::Ascii;
  shifted_ = false;
  saved_ = Saved{};
  last_.reset();
}

// The list holds the actions of one byte, which may be none or many. The caller must use actions()
// before the next call, because the list is emptied first.
void Vt102Parser::take(char c) {
  actions_.clear();
  reader_.take(static_cast<unsigned char>(c), *this);
}

void Vt102Parser::text(char32_t c) {
  Charset set = shifted_ ? g1_ : g0_;
  // The table starts at 0x5F, so 'q' (0x71) takes index 18 and becomes U+2500, a horizontal line.
  // Capitals, digits and characters above 0x7E stay as they came.
  if (set == Charset::LineDrawing && c >= 0x5F && c <= 0x7E) c = kLineDrawing[c - 0x5F];
  if (set == Charset::British && c == '#') c = 0x00A3;
  print(c);
}

// A character as a glyph: its CP437 code where it has one, else itself.
// Combining marks (no width of their own) are left out.
void Vt102Parser::print(char32_t c) {
  int width = charWidth(c);
  if (width == 0) return;
  Glyph g;
  // A double-width character takes the other branch whatever its code, since that is where the
  // glyph's width and Unicode value are set.
  if (std::optional<std::uint8_t> code = cp437CodeOf(c); code && width == 1) {
    g.code = *code;
  } else {
    g.code = '?';
    g.unicode = c;
    g.width = width;
  }
  // Set only for what is really drawn: a combining mark returns earlier and leaves the previous
  // glyph to be repeated.
  last_ = g;
  actions_.push_back(Print{g});
}

void Vt102Parser::control(char c) {
  if (commonControl(c, actions_)) return;
  switch (c) {
    // Vertical tab and form feed move like a line feed.
    case 10:
    case 11:
    case 12:
      actions_.push_back(LineFeed{});
      break;
    // SO and SI queue no action; they only choose which set text() reads for the characters that
    // follow.
    case 14:
      shifted_ = true;
      break;
    case 15:
      shifted_ = false;
      break;
    default:  // ENQ (no answerback), DEL and the rest do nothing
      break;
  }
}

// The pen and character sets are kept here, the position by whoever carries out SaveCursor. There
// is one slot, so a second save replaces the first.
void Vt102Parser::saveCursor() {
  saved_ = Saved{pen_, g0_, g1_, shifted_};
  actions_.push_back(SaveCursor{});
}

void Vt102Parser::restoreCursor() {
  pen_ = saved_.pen;
  g0_ = saved_.g0;
  g1_ = saved_.g1;
  shifted_ = saved_.shifted;
  // Must follow the pen's restoring, or the screen would go on drawing in the colours used before
  // it.
  showAttributes();
  actions_.push_back(RestoreCursor{});
}

// The screen does not see pen_ itself: code that changes the pen has to call this for the change
// to show.
void Vt102Parser::showAttributes() {
  actions_.push_back(SetAttributes{pen_.drawAttr(), pen_.eraseAttr()});
}

void Vt102Parser::escape(char first, char second, char final) {
  if (first == '(' || first == ')') {
    // Any final but '0' and 'A' selects ASCII, so ESC ( B ends the line drawing that ESC ( 0
    // began.
    Charset set = final == '0'   ? Charset::LineDrawing
                  : final == 'A' ? Charset::British
                                 : Charset::Ascii;
    (first == '(' ? g0_ : g1_) = set;
    return;
  }
  if (first == '#' && second == 0 && final == '8') {
    actions_.push_back(FillWithE{});
    return;
  }
  // ESC % G (UTF-8) and others: nothing to do.
  if (first != 0 || commonEscape(final, actions_)) return;
  switch (final) {
    case '7':
      saveCursor();
      break;
    case '8':
      restoreCursor();
      break;
    case 'H':
      actions_.push_back(SetTabStop{});
      break;
    case 'Z':
      actions_.push_back(Reply{std::string(kDeviceAttributes)});
      break;
    case 'c':
      // reset() comes first so that showAttributes() sends the default pen, not the one in use
      // before.
      reset();
      actions_.push_back(ResetTerminal{});
      showAttributes();
      break;
    default:  // keypad modes (= >), single shifts and the rest
      break;
  }
}

void Vt102Parser::privateMode(const ControlSequence& seq) {
  bool on = seq.final == 'h';
  // One sequence may carry several modes: ESC [ ? 7 ; 25 h queues Autowrap and then CursorVisible,
  // both on.
  for (int i = 0; i < seq.count; ++i) {
    switch (seq.param(i, 0)) {
      case 1:
        actions_.push_back(SetMode{Mode::CursorKeys, on});
        break;
      case 6:
        actions_.push_back(SetMode{Mode::Origin, on});
        break;
      case 7:
        actions_.push_back(SetMode{Mode::Autowrap, on});
        break;
      case 25:
        actions_.push_back(SetMode{Mode::CursorVisible, on});
        break;
      case 1048:
      case 1049:  // there is no alternate screen: only the cursor is kept
        on ? saveCursor() : restoreCursor();
        break;
      default:  // bracketed paste, the alternate screen, mouse modes, ...
        break;
    }
  }
}

void Vt102Parser::ansiMode(const ControlSequence& seq) {
  bool on = seq.final == 'h';
  for (int i = 0; i < seq.count; ++i) {
    if (seq.param(i, 0) == 4) actions_.push_back(SetMode{Mode::Insert, on});
    if (seq.param(i, 0) == 20) actions_.push_back(SetMode{Mode::Newline, on});
  }
}

void Vt102Parser::controlSequence(const ControlSequence& seq) {
  if (seq.marker == '?') {
    if (seq.intermediate == 0 && (seq.final == 'h' || seq.final == 'l')) privateMode(seq);
    return;
  }
  // The final letter alone is not enough: without this test ESC [ > c would reach case 'c' below
  // and get the primary attributes as its answer.
  if (seq.marker != 0) return;                        // secondary attributes, key modifiers, ...
  if (seq.intermediate == '!' && seq.final == 'p') {  // DECSTR, the soft reset
    pen_ = Pen{};
    showAttributes();
    actions_.push_back(SetMode{Mode::Insert, false});
    actions_.push_back(SetMode{Mode::Origin, false});
    actions_.push_back(SetMode{Mode::Autowrap, true});
    actions_.push_back(SetMode{Mode::CursorKeys, false});
    actions_.push_back(SetMode{Mode::CursorVisible, true});
    return;
  }
  if (seq.intermediate != 0) return;  // cursor style and the like
  int n = seq.countAt(0);
  switch (seq.final) {
    case 'e':
      actions_.push_back(CursorDown{n});
      return;
    case 'a':
      actions_.push_back(CursorForward{n});
      return;
    case '`':
      actions_.push_back(CursorToColumn{n});
      return;
    case 'E':
      actions_.push_back(CursorDown{n});
      actions_.push_back(CarriageReturn{});
      return;
    case 'F':
      actions_.push_back(CursorUp{n});
      actions_.push_back(CarriageReturn{});
      return;
    case 'I':
      actions_.push_back(Tab{n});
      return;
    case 'Z':
      // A backward tab is a negative count: n = 2 gives Tab{-2}.
      actions_.push_back(Tab{-n});
      return;
    case 'S':
      actions_.push_back(ScrollUp{n});
      return;
    case 'T':
      if (seq.count <= 1) actions_.push_back(ScrollDown{n});  // five numbers: mouse tracking
      return;
    case 'b':
      // The cap keeps a huge count from filling actions_: 5000 queues 1920 prints (80 * 24).
      // Before anything is drawn there is nothing to repeat.
      if (last_)
        for (int i = std::min(n, kMaxRepeat); i > 0; --i) actions_.push_back(Print{*last_});
      return;
    case 'c':
      if (seq.param(0, 0) == 0) actions_.push_back(Reply{std::string(kDeviceAttributes)});
      return;
    case 'g':
      if (seq.param(0, 0) == 0) actions_.push_back(ClearTabStop{});
      if (seq.param(0, 0) == 3) actions_.push_back(ClearAllTabStops{});
      return;
    case 'h':
    case 'l':
      ansiMode(seq);
      return;
    case 'm':
      applySgr(pen_, seq);
      showAttributes();
      return;
    case 'r':
      // A missing top counts as 1 and a missing bottom is passed on as 0, so ESC [ 5 r gives {5,
      // 0}.
      actions_.push_back(SetMargins{seq.param(0, 1), seq.param(1, 0)});
      return;
    case 's':
      saveCursor();
      return;
    case 'u':
      restoreCursor();
      return;
    default:
      commonSequence(seq, actions_);
  }
}

}  // namespace zl
