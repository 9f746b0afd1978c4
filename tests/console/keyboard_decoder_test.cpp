/*
 * Feeds the bytes terminals send for keys to KeyboardDecoder and compares the keys that come out.
 * Bytes enter through feed with a time, expire settles an ESC left pending once its deadline has
 * come, and nextKey hands out the results. Times are plain arguments, so no test sleeps. One
 * parameterised test plays each table row both in one piece and byte by byte, because a read from
 * a terminal may split a sequence anywhere. The tests after it cover the exact deadline, split
 * UTF-8, terminal replies and recovery from an overlong sequence.
 */
#include "console/keyboard_decoder.h"

#include <gtest/gtest.h>

#include <vector>

namespace zl {
namespace {

using std::chrono::milliseconds;
using Keys = std::vector<Key>;

// Takes the code page 437 value unsigned, so rows can write codes above 127 as they are, such as
// 130 for e acute, whether or not char is signed.
Key ch(unsigned char c) {
  return Key(static_cast<char>(c));
}
// The code has to fit in a byte, as the cast drops higher bits.
Key sc(int code) {
  return extendedKey(static_cast<std::uint8_t>(code));
}

// Takes the keys out of the decoder, so a second call returns just what was decoded since. The
// loop ends on an empty optional, not on a key's value.
Keys drain(KeyboardDecoder& d) {
  Keys out;
  while (auto k = d.nextKey()) out.push_back(*k);
  return out;
}

struct Case {
  const char* name;
  // A std::string rather than a char pointer, because the Ctrl-2 row holds a NUL byte that would
  // end a C string.
  std::string bytes;
  Keys keys;  // after the bytes and, when an ESC is left pending, its timeout
};

// Some literals are split in two because a hex escape takes in every hex digit after it: "\x1b"
// followed directly by "a" would be read as the single escape \x1ba. A row with letters after an
// unknown sequence shows that the sequence was swallowed whole and that decoding resumed at the
// right byte.
const Case kCases[] = {
    // plain keys
    {"letter", "a", {ch('a')}},
    {"enter CR", "\r", {ch(13)}},
    {"enter LF", "\n", {ch(13)}},
    {"backspace DEL", "\x7f", {ch(8)}},
    {"backspace BS", "\b", {ch(8)}},
    {"tab", "\t", {ch(9)}},
    {"Ctrl-2 NUL", std::string(1, '\0'), {sc(3)}},
    {"Ctrl-C and Ctrl-S are keys", "\x03\x13\x11", {ch(3), ch(19), ch(17)}},
    {"UTF-8 e acute", "\xc3\xa9", {ch(130)}},
    {"UTF-8 box drawing", "\xe2\x95\x90", {ch(205)}},
    {"UTF-8 without CP437 glyph",
     "\xe2\x82\xac"
     "a",
     {Key::unicode(0x20AC), ch('a')}},
    {"UTF-8 emoji",
     "\xf0\x9f\x98\x80"
     "b",
     {Key::unicode(0x1F600), ch('b')}},
    {"overlong UTF-8 forms are no characters",
     "\xe0\x80\x80\xc0\x80\xf0\x80\x80\x80"
     "c",
     {ch('c')}},
    {"broken UTF-8",
     "\xc3"
     "a\xff\x80"
     "b",
     {ch('a'), ch('b')}},
    // xterm
    {"xterm F1", "\x1bOP", {sc(59)}},
    {"xterm F4", "\x1bOS", {sc(62)}},
    {"xterm F5", "\x1b[15~", {sc(63)}},
    {"xterm F6", "\x1b[17~", {sc(64)}},
    {"xterm F10", "\x1b[21~", {sc(68)}},
    {"xterm Shift-F1", "\x1b[1;2P", {sc(84)}},
    {"xterm Ctrl-F1", "\x1b[1;5P", {sc(94)}},
    {"xterm Alt-F1", "\x1b[1;3P", {sc(104)}},
    {"xterm Alt-F5", "\x1b[15;3~", {sc(108)}},
    {"xterm Shift-F10", "\x1b[21;2~", {sc(93)}},
    {"xterm Ctrl-F10", "\x1b[21;5~", {sc(103)}},
    {"xterm Meta-F2 as Alt", "\x1b[1;9Q", {sc(105)}},
    {"xterm Ctrl-Alt-F3: Alt wins", "\x1b[1;7R", {sc(106)}},
    {"cursor keys", "\x1b[A\x1b[B\x1b[C\x1b[D", {sc(72), sc(80), sc(77), sc(75)}},
    {"application cursor keys", "\x1bOA\x1bOD", {sc(72), sc(75)}},
    {"home end", "\x1b[H\x1b[F\x1bOH\x1bOF", {sc(71), sc(79), sc(71), sc(79)}},
    {"Ctrl-Left", "\x1b[1;5D", {sc(115)}},
    {"Ctrl-Right", "\x1b[1;5C", {sc(116)}},
    {"Ctrl-Home Ctrl-End", "\x1b[1;5H\x1b[1;5F", {sc(119), sc(117)}},
    {"Shift-Up is Up", "\x1b[1;2A", {sc(72)}},
    {"Ctrl-Up has no PC code",
     "\x1b[1;5A"
     "x",
     {ch('x')}},
    {"editing keys", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {sc(82), sc(83), sc(73), sc(81)}},
    {"Ctrl-PgUp", "\x1b[5;5~", {sc(132)}},
    {"Ctrl-PgDn", "\x1b[6;5~", {sc(118)}},
    {"Shift-PgUp Shift-PgDn, codes of their own",
     "\x1b[5;2~\x1b[6;2~\x1b[5$",
     {sc(scan::kShiftPgUp), sc(scan::kShiftPgDn), sc(scan::kShiftPgUp)}},
    {"Shift-Tab", "\x1b[Z", {sc(15)}},
    // tmux / screen
    {"tmux Home End", "\x1b[1~\x1b[4~", {sc(71), sc(79)}},
    {"tmux F2", "\x1bOQ", {sc(60)}},
    {"tmux xterm-keys Ctrl-PgUp", "\x1b[5;5~", {sc(132)}},
    // Linux console
    {"linux F1", "\x1b[[A", {sc(59)}},
    {"linux F5", "\x1b[[E", {sc(63)}},
    {"linux unknown ESC [ [ Z",
     "\x1b[[Z"
     "q",
     {ch('q')}},
    {"linux Shift-F1", "\x1b[25~", {sc(84)}},
    {"linux Shift-F3", "\x1b[28~", {sc(86)}},
    {"linux Shift-F8", "\x1b[34~", {sc(91)}},
    // rxvt
    {"rxvt F1", "\x1b[11~", {sc(59)}},
    {"rxvt Home End", "\x1b[7~\x1b[8~", {sc(71), sc(79)}},
    {"rxvt Ctrl-PgUp", "\x1b[5^", {sc(132)}},
    {"rxvt Ctrl-F1", "\x1b[11^", {sc(94)}},
    {"rxvt Shift-F2", "\x1b[12$", {sc(85)}},
    {"rxvt Ctrl-Left", "\x1bOd", {sc(115)}},
    {"rxvt Shift-Left", "\x1b[d", {sc(75)}},
    // Alt keys
    {"Alt-a",
     "\x1b"
     "a",
     {sc(30)}},
    {"Alt-A either case",
     "\x1b"
     "A",
     {sc(30)}},
    {"Alt letters by keyboard row",
     "\x1bq\x1bp\x1bl\x1bz\x1bm\x1bx",
     {sc(16), sc(25), sc(38), sc(44), sc(50), sc(45)}},
    {"Alt-1 Alt-9 Alt-0",
     "\x1b"
     "1\x1b"
     "9\x1b"
     "0",
     {sc(120), sc(128), sc(129)}},
    {"Alt-o", "\x1bo", {sc(24)}},
    {"Alt-O (ESC O timed out)", "\x1bO", {sc(24)}},
    {"Alt-O then Enter", "\x1bO\r", {sc(24), ch(13)}},
    {"Alt with punctuation dropped",
     "\x1b-"
     "a",
     {ch('a')}},
    // Esc
    {"lone ESC after timeout", "\x1b", {ch(27)}},
    {"ESC ESC", "\x1b\x1b", {ch(27), ch(27)}},
    {"ESC then Enter", "\x1b\r", {ch(27), ch(13)}},
    {"ESC then CSI key", "\x1b\x1b[A", {ch(27), sc(72)}},
    // unknown sequences are swallowed whole
    {"unknown numbered key",
     "\x1b[99~"
     "a",
     {ch('a')}},
    {"unknown final",
     "\x1b[1;5Y"
     "b",
     {ch('b')}},
    {"sub-parameters",
     "\x1b[1:5A"
     "c",
     {ch('c')}},
    {"unknown SS3",
     "\x1bOx"
     "d",
     {ch('d')}},
    {"ESC [ timed out (Alt-[)", "\x1b[", {}},
    {"device attributes reply",
     "\x1b[?63;1;4c"
     "e",
     {ch('e')}},
    {"mixed text and keys", "ab\x1b[Acd", {ch('a'), ch('b'), sc(72), ch('c'), ch('d')}},
};

class DecoderCases : public ::testing::TestWithParam<Case> {};

TEST_P(DecoderCases, WholeAndByteByByte) {
  const Case& c = GetParam();
  Duration t0 = std::chrono::seconds(5);
  // Exactly the deadline of the last byte, which is already late enough for expire to act.
  Duration later = t0 + KeyboardDecoder::kEscapeTimeout;

  KeyboardDecoder whole;
  whole.feed(c.bytes, t0);
  // Turns a trailing ESC into the Esc key and a trailing ESC O into Alt-O. Rows that leave nothing
  // pending must come through unchanged.
  whole.expire(later);
  EXPECT_EQ(drain(whole), c.keys) << "whole";

  KeyboardDecoder split;
  Duration t = t0;
  for (char b : c.bytes) {
    split.feed(std::string_view(&b, 1), t);
    t += milliseconds(10);  // each byte well within the timeout of the one before
    // Must leave an unfinished sequence alone, since only 10 ms have passed since its latest byte.
    split.expire(t);
  }
  // Here t is already 10 ms after the last byte, so this is past any deadline. A lone ESC fed at
  // 5.000 s survives the call at 5.010 s and becomes a key in this one at 5.040 s.
  split.expire(t + KeyboardDecoder::kEscapeTimeout);
  EXPECT_EQ(drain(split), c.keys) << "byte by byte";
}

// GoogleTest accepts only letters, digits and underscores in these names, and they must be unique:
// "Ctrl-2 NUL" becomes Ctrl_2_NUL. Two rows whose names differ only in punctuation would clash.
INSTANTIATE_TEST_SUITE_P(Keys, DecoderCases, ::testing::ValuesIn(kCases), [](const auto& info) {
  std::string n;
  for (char ch : std::string(info.param.name))
    n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return n;
});

TEST(KeyboardDecoder, LoneEscWaitsForItsDeadline) {
  KeyboardDecoder d;
  Duration t0 = std::chrono::seconds(1);
  EXPECT_FALSE(d.pendingDeadline());
  d.feed("\x1b", t0);
  ASSERT_EQ(d.pendingDeadline(), t0 + KeyboardDecoder::kEscapeTimeout);
  // One millisecond short of the deadline nothing may come out; at the deadline itself the key
  // must.
  d.expire(t0 + milliseconds(29));
  EXPECT_FALSE(d.hasKey());
  d.expire(t0 + milliseconds(30));
  EXPECT_EQ(drain(d), Keys{ch(27)});
  EXPECT_FALSE(d.pendingDeadline());
}

TEST(KeyboardDecoder, EachByteOfASequenceExtendsTheDeadline) {
  KeyboardDecoder d;
  Duration t0 = std::chrono::seconds(1);
  d.feed("\x1b", t0);
  d.feed("[", t0 + milliseconds(25));
  // The ESC alone would have expired at 30 ms, but the bracket at 25 ms moved the deadline to 55
  // ms. Without that, this call would break up the sequence and the A would arrive as a letter.
  d.expire(t0 + milliseconds(40));
  d.feed("A", t0 + milliseconds(45));
  EXPECT_EQ(drain(d), Keys{sc(72)});
}

// Unlike ESC, a UTF-8 lead byte is no key by itself, so there is nothing a timeout could settle.
// C3 BC joins to U+00FC, u umlaut, which is 129 in code page 437.
TEST(KeyboardDecoder, AnIncompleteUtf8CharacterHasNoDeadline) {
  KeyboardDecoder d;
  d.feed("\xc3", Duration{});
  EXPECT_FALSE(d.pendingDeadline());
  d.feed("\xbc", Duration{});
  EXPECT_EQ(drain(d), Keys{ch(129)});
}

// The replies sit between two typed letters: the keys must close up around them, while nextReply
// returns each one whole, ESC included, in order of arrival.
TEST(KeyboardDecoder, TerminalRepliesAreKeptApartFromKeys) {
  KeyboardDecoder d;
  d.feed("x\x1b[?63;1;2;4;6;9;15;22c\x1b[6;16;8ty", Duration{});
  EXPECT_EQ(drain(d), (Keys{ch('x'), ch('y')}));
  EXPECT_EQ(d.nextReply(), "\x1b[?63;1;2;4;6;9;15;22c");
  EXPECT_EQ(d.nextReply(), "\x1b[6;16;8t");
  EXPECT_FALSE(d.nextReply());
}

TEST(KeyboardDecoder, RunawaySequenceIsDroppedAndDecodingGoesOn) {
  KeyboardDecoder d;
  // The final ~ belongs to the dropped sequence, so neither it nor any of the digits may show up
  // as keys.
  d.feed("\x1b[" + std::string(100, '1') + "~z", Duration{});
  EXPECT_EQ(drain(d), Keys{ch('z')});
}

}  // namespace
}  // namespace zl
