#pragma once
// Fields of the program's fixed-length record files (the dialing directory,
// the function keys): blank-filled texts, 16-bit two's complement integers
// stored low byte first, and the header marker that tells an initialised
// file from a foreign one.

#include <cstddef>
#include <string>
#include <string_view>

namespace zl {

inline constexpr std::string_view frameMarker = "INITIALIII";

// The record begins with the marker.
bool hasFrameMarker(std::string_view record);

// The integer at `offset`; a field running past the end of the record reads
// as 0.
int readInt16(std::string_view record, std::size_t offset);
// Stores the low 16 bits of `value` at `offset`.
void writeInt16(std::string& record, std::size_t offset, int value);

// The `width` bytes at `offset` (fewer when the record ends first).
std::string_view fieldText(std::string_view record, std::size_t offset, std::size_t width);
// Puts `text` into the field, blank-filled after it (left-aligned) or before
// it (right-aligned). A text longer than the field loses its end. The record
// must hold the field.
void putLeft(std::string& record, std::size_t offset, std::size_t width, std::string_view text);
void putRight(std::string& record, std::size_t offset, std::size_t width, std::string_view text);

}  // namespace zl
