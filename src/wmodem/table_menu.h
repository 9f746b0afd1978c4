#pragma once
// The WMODEM menu (Alt-N): adds, removes and lists the rows of the transfer
// table (transfer_table.h), runs the table in an exchange, puts this side
// into host mode, or goes back to the terminal. Every prompt is on the
// status line; the row being built is shown on row 24.

#include "session/core/loop_entry.h"

namespace zl {

class Session;

Next wmodemMenu(Session& s);

}  // namespace zl
