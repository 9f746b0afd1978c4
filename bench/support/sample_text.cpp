#include "support/sample_text.h"

namespace zlbench {

std::string sampleText(bool coloured) {
  std::string out;
  const char* words[] = {"The", "quick", "brown", "fox", "jumps", "over", "the", "lazy", "dog"};
  int n = 0;
  while (out.size() < 4u << 20) {
    std::string line;
    // Each line starts one word further on, so that no two lines in a row
    // look alike and a screen that sends only changed cells gains nothing.
    for (int w = 0; w < 9; ++w) {
      if (coloured) line += "\x1b[" + std::to_string(31 + (n + w) % 7) + "m";
      line += words[(n + w) % 9];
      line += ' ';
    }
    out += line + std::to_string(n++) + "\r\n";
  }
  return out;
}

std::string withEndMarker(const std::string& text) {
  return text + "\r\n" + kEndMarker + "\r\n";
}

}  // namespace zlbench
