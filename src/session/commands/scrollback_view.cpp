/*
 * Moves the screen's view through the scrollback by its offset, where 0 is the live screen and
 * more means further back. lookBack opens the view one page up; scrollbackKey then moves or ends
 * it.
 */
#include "session/commands/scrollback_view.h"

#include <algorithm>

#include "session/core/command_services.h"
#include "session/core/session.h"

namespace zl {

namespace {
constexpr int kPage = ScreenModel::kTextRows;
}

bool lookingBack(Session& s) {
  return s.con.screen().viewOffset() > 0;
}

Next lookBack(Session& s) {
  ScreenModel& screen = s.con.screen();
  // With an empty scrollback there is nothing to show, so the view stays live.
  if (screen.scrollback().size() == 0) {
    alert(s);
    return Next::top();
  }
  screen.setViewOffset(kPage);
  return Next::top();
}

Next scrollbackKey(Session& s, const Key& key) {
  ScreenModel& screen = s.con.screen();
  int offset = screen.viewOffset();
  switch (scanOf(key)) {
    case scan::kPgUp:
    case scan::kShiftPgUp:
    case scan::kAltI:
      offset += kPage;
      break;
    case scan::kPgDn:
    case scan::kShiftPgDn:
      offset -= kPage;
      break;
    case scan::kUp:
      ++offset;
      break;
    case scan::kDown:
      --offset;
      break;
    // The key only closes the view; it is not passed on from here.
    default:
      offset = 0;
  }
  // Paging down past the live screen ends the view, as any other key does.
  screen.setViewOffset(std::max(offset, 0));
  return Next::top();
}

}  // namespace zl
