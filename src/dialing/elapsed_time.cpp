/*
 * Works out the age of the current call from its stored start text and the clock, then draws a
 * three-row box over columns 39 to 78 and puts the cursor back where the terminal left it.
 */
#include "dialing/elapsed_time.h"

#include <string>

#include "console/number_text.h"
#include "session/core/command_services.h"
#include "session/core/session.h"
#include "session/core/settings.h"

namespace zl {

namespace {

constexpr int kMinutesPerDay = 24 * 60;
constexpr int kLeft = 39;
constexpr int kRight = 78;

std::string frame(char left, char right) {
  return left + std::string(kRight - kLeft - 1, '\xCD') + right;
}

}  // namespace

int callMinutes(std::string_view callStartTime, const TimeOfDay& now) {
  if (callStartTime == "--") return 0;
  int start = textInt(callStartTime.substr(0, 2)) * 60 + textInt(callStartTime.substr(3, 2));
  int minutes = now.hour * 60 + now.minute - start;
  // A start of 23:50 and a present time of 00:10 give 10 - 1430 = -1420, and a day added makes 20.
  // Whole days are lost: a call of 25 hours shows as 60 minutes.
  return minutes < 0 ? minutes + kMinutesPerDay : minutes;
}

Next elapsedTime(Session& s) {
  Console& con = s.con;
  const int row = con.cursorRow();
  const int col = con.cursorColumn();
  const int minutes = callMinutes(s.state.dialing.callStartTime, s.io.clock.timeOfDay());
  con.setCursor(1, kLeft);
  con.writeText(frame('\xD5', '\xB8'));
  con.setCursor(2, kLeft);
  con.writeText("\xB3  Elapsed time this call = ");
  writeHighlighted(s, numberText(minutes) + " min     ");
  con.setCursor(2, kRight);
  con.writeText("\xB3");
  con.setCursor(3, kLeft);
  con.writeText(frame('\xC0', '\xD9'));
  con.setCursor(row, col);
  return Next::top();
}

}  // namespace zl
