#pragma once
// Pictures of the graphics screen as ASCII art, one character a pixel: "."
// for colour value 0, the digit of the value otherwise; rows end in "\n".

#include <string>
#include <string_view>

#include "console/graphics.h"

namespace zl {

// `art` without the line break that opens a raw string literal.
std::string_view picture(std::string_view art);

// The pixels from (0, 0) in a window as large as `like`.
std::string pixelsLike(const Graphics& g, std::string_view like);

// Sets the pixels of `art` from (0, 0), "." as 0.
void drawArt(Graphics& g, std::string_view art);

}  // namespace zl
