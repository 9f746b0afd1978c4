/*
 * Reads and writes fields inside a record held as a string. The readers accept a record that is
 * too short, while the writers need the whole field to be there; they replace bytes one for one,
 * so the record keeps its length.
 */
#include "platform/record_fields.h"

#include <cstdint>

namespace zl {

bool hasFrameMarker(std::string_view record) {
  return record.substr(0, frameMarker.size()) == frameMarker;
}

int readInt16(std::string_view record, std::size_t offset) {
  if (offset + 2 > record.size()) return 0;
  auto lo = static_cast<unsigned char>(record[offset]);
  auto hi = static_cast<unsigned char>(record[offset + 1]);
  // The 16-bit cast brings back the sign: bytes FE FF give 0xFFFE, which reads as -2.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8)));
}

void writeInt16(std::string& record, std::size_t offset, int value) {
  auto bits = static_cast<std::uint16_t>(value);
  record[offset] = static_cast<char>(bits & 0xFF);
  record[offset + 1] = static_cast<char>(bits >> 8);
}

std::string_view fieldText(std::string_view record, std::size_t offset, std::size_t width) {
  // substr() throws for an offset past the end, so such a field reads as empty instead.
  if (offset >= record.size()) return {};
  return record.substr(offset, width);
}

void putLeft(std::string& record, std::size_t offset, std::size_t width, std::string_view text) {
  text = text.substr(0, width);
  record.replace(offset, text.size(), text);
  record.replace(offset + text.size(), width - text.size(), width - text.size(), ' ');
}

void putRight(std::string& record, std::size_t offset, std::size_t width, std::string_view text) {
  text = text.substr(0, width);
  record.replace(offset, width - text.size(), width - text.size(), ' ');
  // For "12" in a width of 5, three blanks go in first and the text starts at offset + 3.
  record.replace(offset + width - text.size(), text.size(), text);
}

}  // namespace zl
