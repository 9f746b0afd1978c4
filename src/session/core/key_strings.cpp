/*
 * Turns a scan code into a pointer to its stored string by its offset from the start of its range.
 * The pointer goes straight into the session state, so it shows later changes to that string.
 */
#include "session/core/key_strings.h"

#include "console/keys.h"
#include "session/core/session.h"

namespace zl {

const std::string* functionKeyString(Session& s, int code) {
  SessionState& st = s.state;
  if (code >= scan::kF1 && code <= scan::kF1 + 9) return &st.functionKeys[code - scan::kF1];
  if (code >= scan::kAltF1 && code <= scan::kAltF1 + 9)
    return &st.functionKeys[10 + code - scan::kAltF1];
  // The third block of ten: kShiftF1 + 2 gives functionKeys[22].
  if (code >= scan::kShiftF1 && code <= scan::kShiftF1 + 9)
    return &st.functionKeys[20 + code - scan::kShiftF1];
  if (code >= scan::kCtrlF1 && code <= scan::kCtrlF1 + 9)
    return &st.functionKeys[30 + code - scan::kCtrlF1];
  if (code >= scan::kAlt1 && code <= scan::kAlt1 + 9) return &st.tempAltKeys[code - scan::kAlt1];
  return nullptr;
}

}  // namespace zl
