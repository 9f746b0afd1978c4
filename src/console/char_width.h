#pragma once
// How many columns a terminal gives a Unicode character: 0 for combining
// marks and other zero-width characters, 2 for East Asian wide and
// full-width characters and emoji, 1 for the rest (after Markus Kuhn's
// wcwidth, which terminals and libvterm follow).

namespace zl {

int charWidth(char32_t c);

}  // namespace zl
