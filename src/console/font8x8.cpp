/*
 * Builds the whole font at compile time, so that a lookup is a plain table index. buildFont()
 * starts from blank glyphs and reads the drawn characters from a text sheet, then computes the box
 * drawing characters, the accented letters, the shades and the blocks. A computed glyph replaces
 * what the sheet may hold for its code. The accents must come after the sheet, because they copy
 * their base letters out of the font built so far.
 */
#include "console/font8x8.h"

#include <string_view>

#include "console/font8x8_glyphs.h"

namespace zl {

namespace {

using Font = std::array<Glyph8x8, 256>;

// A '#' lights a pixel and any other character leaves it dark; the first character becomes bit 7.
// "##......" gives 0xC0, and a row shorter than eight is dark on its right.
constexpr std::uint8_t rowBits(std::string_view row) {
  std::uint8_t bits = 0;
  for (std::size_t i = 0; i < 8 && i < row.size(); ++i)
    if (row[i] == '#') bits |= static_cast<std::uint8_t>(0x80 >> i);
  return bits;
}

// Reads the blocks of kGlyphSheet: a line of codes, then eight rows.
constexpr void addSheet(Font& font) {
  std::string_view rest = kGlyphSheet;
  auto nextLine = [&rest]() {
    std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    // On a last line without a newline `end` is npos, and npos + 1 would wrap to 0: nothing would
    // be removed and the outer loop would not end.
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    return line;
  };
  while (!rest.empty()) {
    std::string_view header = nextLine();
    std::array<int, 8> codes{};
    std::size_t count = 0;
    for (std::size_t i = 0; i < header.size() && count < codes.size();) {
      // Anything that is not a digit separates codes.
      if (header[i] < '0' || header[i] > '9') {
        ++i;
        continue;
      }
      int code = 0;
      while (i < header.size() && header[i] >= '0' && header[i] <= '9')
        code = code * 10 + (header[i++] - '0');
      codes[count++] = code;
    }
    // A line without a number, such as a blank one between blocks, is skipped alone, without
    // taking eight rows after it.
    if (count == 0) continue;
    for (int r = 0; r < 8; ++r) {
      std::string_view line = nextLine();
      // The glyphs of a block stand side by side, nine columns apart: eight pixels and one
      // separator, so the third starts at column 18. Where a line ends early, the glyphs beyond it
      // keep a blank row.
      for (std::size_t j = 0; j < count && j * 9 < line.size(); ++j)
        font[codes[j] & 255][r] = rowBits(line.substr(j * 9, 8));
    }
  }
}

// Box drawing: the kind of line on each arm of a character cell.
enum Arm : std::uint8_t { kNone = 0, kSingle = 1, kDouble = 2 };
struct BoxChar {
  std::uint8_t code;
  Arm up, down, left, right;
};

// Opposite arms of one character are of the same kind unless one is absent; boxGlyph() relies on
// this.
constexpr BoxChar kBoxChars[] = {
    {179, kSingle, kSingle, kNone, kNone},     {180, kSingle, kSingle, kSingle, kNone},
    {181, kSingle, kSingle, kDouble, kNone},   {182, kDouble, kDouble, kSingle, kNone},
    {183, kNone, kDouble, kSingle, kNone},     {184, kNone, kSingle, kDouble, kNone},
    {185, kDouble, kDouble, kDouble, kNone},   {186, kDouble, kDouble, kNone, kNone},
    {187, kNone, kDouble, kDouble, kNone},     {188, kDouble, kNone, kDouble, kNone},
    {189, kDouble, kNone, kSingle, kNone},     {190, kSingle, kNone, kDouble, kNone},
    {191, kNone, kSingle, kSingle, kNone},     {192, kSingle, kNone, kNone, kSingle},
    {193, kSingle, kNone, kSingle, kSingle},   {194, kNone, kSingle, kSingle, kSingle},
    {195, kSingle, kSingle, kNone, kSingle},   {196, kNone, kNone, kSingle, kSingle},
    {197, kSingle, kSingle, kSingle, kSingle}, {198, kSingle, kSingle, kNone, kDouble},
    {199, kDouble, kDouble, kNone, kSingle},   {200, kDouble, kNone, kNone, kDouble},
    {201, kNone, kDouble, kNone, kDouble},     {202, kDouble, kNone, kDouble, kDouble},
    {203, kNone, kDouble, kDouble, kDouble},   {204, kDouble, kDouble, kNone, kDouble},
    {205, kNone, kNone, kDouble, kDouble},     {206, kDouble, kDouble, kDouble, kDouble},
    {207, kSingle, kNone, kDouble, kDouble},   {208, kDouble, kNone, kSingle, kSingle},
    {209, kNone, kSingle, kDouble, kDouble},   {210, kNone, kDouble, kSingle, kSingle},
    {211, kDouble, kNone, kNone, kSingle},     {212, kSingle, kNone, kNone, kDouble},
    {213, kNone, kSingle, kNone, kDouble},     {214, kNone, kDouble, kNone, kSingle},
    {215, kDouble, kDouble, kSingle, kSingle}, {216, kSingle, kSingle, kDouble, kDouble},
    {217, kSingle, kNone, kSingle, kNone},     {218, kNone, kSingle, kNone, kSingle},
};

// A cell under construction, one bool a pixel. The bounds of fill() are inclusive and unchecked,
// so they must lie in 0-7.
struct Grid {
  bool px[8][8] = {};
  constexpr void fill(int row0, int row1, int col0, int col1) {
    for (int r = row0; r <= row1; ++r)
      for (int c = col0; c <= col1; ++c) px[r][c] = true;
  }
  constexpr Glyph8x8 glyph() const {
    Glyph8x8 g{};
    for (int r = 0; r < 8; ++r)
      for (int c = 0; c < 8; ++c)
        if (px[r][c]) g[r] |= static_cast<std::uint8_t>(0x80 >> c);
    return g;
  }
};

// A single line is two pixels thick through the middle (rows or columns 3-4);
// a double line is a pair of one-pixel lines at 2 and 5.
constexpr Glyph8x8 boxGlyph(const BoxChar& b) {
  Grid g;
  // The larger enumerator wins, so an axis takes the kind of whichever arm it has: kDouble over
  // kSingle over kNone.
  Arm vertical = b.up > b.down ? b.up : b.down;
  Arm horizontal = b.left > b.right ? b.left : b.right;
  bool verticalThrough = b.up && b.down;
  bool horizontalThrough = b.left && b.right;
  if (vertical != kSingle && horizontal != kSingle) {
    // Only double lines: the walls around the channels of the arms.
    Grid channel;
    // Each channel runs past the middle, so that arms at a corner join in the centre square.
    if (b.up) channel.fill(0, 4, 3, 4);
    if (b.down) channel.fill(3, 7, 3, 4);
    if (b.left) channel.fill(3, 4, 0, 4);
    if (b.right) channel.fill(3, 4, 3, 7);
    for (int r = 0; r < 8; ++r)
      for (int c = 0; c < 8; ++c) {
        if (channel.px[r][c]) continue;
        // A dark pixel next to the channel, diagonals included, becomes wall. The diagonals close
        // the outer corners: in 201 (down and right) pixel (2, 2) touches the channel only at (3,
        // 3). The channel itself stays dark, which keeps junctions such as 206 open in the middle.
        for (int dr = -1; dr <= 1; ++dr)
          for (int dc = -1; dc <= 1; ++dc) {
            int rr = r + dr, cc = c + dc;
            if (rr >= 0 && rr < 8 && cc >= 0 && cc < 8 && channel.px[rr][cc]) g.px[r][c] = true;
          }
      }
    return g.glyph();
  }
  if (vertical == kDouble) {
    // Double vertical, single horizontal: a single arm that meets a vertical
    // passing through stops at its near wall, otherwise it reaches the far one.
    for (int col : {2, 5}) {
      if (b.up) g.fill(0, 4, col, col);
      if (b.down) g.fill(3, 7, col, col);
    }
    // In 199 the right arm starts at the near wall, column 5, and leaves the channel open. In 214,
    // a corner, it starts at column 2 and closes the top of both walls. In 215 both arms cross the
    // channel.
    bool nearOnly = verticalThrough && !horizontalThrough;
    if (b.left) g.fill(3, 4, 0, nearOnly ? 2 : 5);
    if (b.right) g.fill(3, 4, nearOnly ? 5 : 2, 7);
    return g.glyph();
  }
  if (horizontal == kDouble) {
    for (int row : {2, 5}) {
      if (b.left) g.fill(row, row, 0, 4);
      if (b.right) g.fill(row, row, 3, 7);
    }
    // The same rule turned by 90 degrees: the stem of 209 starts at row 5, below both lines, while
    // that of the corner 213 starts at row 2 and joins them.
    bool nearOnly = horizontalThrough && !verticalThrough;
    if (b.up) g.fill(0, nearOnly ? 2 : 5, 3, 4);
    if (b.down) g.fill(nearOnly ? 5 : 2, 7, 3, 4);
    return g.glyph();
  }
  // Only single lines are left here. Arms two pixels thick overlap in rows and columns 3-4, so any
  // combination of them is connected.
  if (b.up) g.fill(0, 4, 3, 4);
  if (b.down) g.fill(3, 7, 3, 4);
  if (b.left) g.fill(3, 4, 0, 4);
  if (b.right) g.fill(3, 4, 3, 7);
  return g.glyph();
}

// Accented letters: a base letter and a mark above it (rows 0-1) or a
// cedilla below (row 7).
enum class Mark { Diaeresis, Acute, Grave, Circumflex, Cedilla };
struct Accented {
  std::uint8_t code;
  char base;
  Mark mark;
};

constexpr Accented kAccented[] = {
    {128, 'C', Mark::Cedilla},    {129, 'u', Mark::Diaeresis},  {130, 'e', Mark::Acute},
    {131, 'a', Mark::Circumflex}, {132, 'a', Mark::Diaeresis},  {133, 'a', Mark::Grave},
    {135, 'c', Mark::Cedilla},    {136, 'e', Mark::Circumflex}, {137, 'e', Mark::Diaeresis},
    {138, 'e', Mark::Grave},      {139, 'i', Mark::Diaeresis},  {140, 'i', Mark::Circumflex},
    {141, 'i', Mark::Grave},      {147, 'o', Mark::Circumflex}, {148, 'o', Mark::Diaeresis},
    {149, 'o', Mark::Grave},      {150, 'u', Mark::Circumflex}, {151, 'u', Mark::Grave},
    {152, 'y', Mark::Diaeresis},  {160, 'a', Mark::Acute},      {161, 'i', Mark::Acute},
    {162, 'o', Mark::Acute},      {163, 'u', Mark::Acute},
};

// `font` must already hold the base letter. A cedilla is added to row 7 and keeps what the letter
// has there, while the other marks overwrite rows 0 and 1 entirely; the one capital in kAccented
// takes a cedilla, so it loses nothing.
constexpr Glyph8x8 accentedGlyph(const Font& font, const Accented& a) {
  Glyph8x8 g = font[static_cast<std::uint8_t>(a.base)];
  if (a.mark == Mark::Cedilla) {
    g[7] |= rowBits("..##....");
    return g;
  }
  // Indexed by the value of Mark, so the order must match the enum. Cedilla comes last there and
  // has returned above, so it needs no row.
  constexpr std::string_view kMarks[][2] = {
      {"##..##..", "........"},
      {"...##...", "..##...."},
      {".##.....", "..##...."},
      {".####...", "##..##.."},
  };
  g[0] = rowBits(kMarks[static_cast<int>(a.mark)][0]);  // replaces the dot of i
  g[1] = rowBits(kMarks[static_cast<int>(a.mark)][1]);
  return g;
}

// The pattern repeats every two rows, which divides the cell height, so shades run on without a
// seam from one cell to the cell below.
constexpr Glyph8x8 repeatRows(std::uint8_t even, std::uint8_t odd) {
  return {even, odd, even, odd, even, odd, even, odd};
}

constexpr Font buildFont() {
  Font font{};
  addSheet(font);
  for (const BoxChar& b : kBoxChars) font[b.code] = boxGlyph(b);
  for (const Accented& a : kAccented) font[a.code] = accentedGlyph(font, a);
  // 0x88 and 0x22 light two pixels of eight in each row, the medium shade four and the dark one
  // six.
  font[176] = repeatRows(0x88, 0x22);  // light shade
  font[177] = repeatRows(0xAA, 0x55);  // medium shade
  font[178] = repeatRows(0x77, 0xDD);  // dark shade
  font[219] = repeatRows(0xFF, 0xFF);  // full block
  font[220] = {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
  // 0xF0 sets bits 7-4, the left half of the cell; 0x0F below is the right half.
  font[221] = repeatRows(0xF0, 0xF0);
  font[222] = repeatRows(0x0F, 0x0F);
  font[223] = {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
  return font;
}

constexpr Font kFont = buildFont();

}  // namespace

// An eight-bit code cannot index past the 256 glyphs, so no check is needed.
const Glyph8x8& glyph8x8(std::uint8_t code) {
  return kFont[code];
}

}  // namespace zl
