#pragma once
// Whether a file is there, asked by opening it for reading on channel 2. A
// failure of that open is the answer, caught here: it never reaches the
// error handler and leaves nothing in the error log. Channel 2 is closed
// afterwards either way.
//
// Shared by the rename command and the WMODEM transfer table.

#include <string_view>

namespace zl {

class Session;

// True when `name` can be opened for reading.
bool fileExists(Session& s, std::string_view name);

// The transfer table's form: prints " File not found" with a line end and
// returns true when `name` cannot be opened for reading.
bool reportMissingFile(Session& s, std::string_view name);

}  // namespace zl
