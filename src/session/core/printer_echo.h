#pragma once
#include <string_view>

namespace zl {

class Session;

// Appends to the printer buffer and prints what is complete: backspaces take
// the character before them, lines go out up to their CR, and more than 220
// characters without a CR go out as they stand.
void printerEcho(Session& s, std::string_view text);

}  // namespace zl
