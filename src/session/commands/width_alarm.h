#pragma once
// Alt-W: the column at which the width alarm starts, for this run only.

#include "session/core/loop_entry.h"

namespace zl {

class Session;

Next widthAlarmSetting(Session& s);

}  // namespace zl
