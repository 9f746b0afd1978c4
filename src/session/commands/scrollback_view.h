#pragma once
// Looking back through the lines that scrolled off the screen (Alt-I, or
// Shift-PgUp where the terminal sends it): PgUp and PgDn page, the up and
// down arrows move a line, and any other key returns to the live screen.
// Only the view moves: what arrives meanwhile goes on to the screen below.

#include "console/keys.h"
#include "session/core/loop_entry.h"

namespace zl {

class Session;

bool lookingBack(Session& s);
// Opens the view a page back; a beep when nothing has scrolled off yet.
Next lookBack(Session& s);
// A key while looking back.
Next scrollbackKey(Session& s, const Key& key);

}  // namespace zl
