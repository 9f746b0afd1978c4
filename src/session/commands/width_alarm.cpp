#include "session/commands/width_alarm.h"

#include "console/cp437.h"
#include "session/core/command_services.h"
#include "session/core/line_editor.h"
#include "session/core/session.h"

namespace zl {

Next widthAlarmSetting(Session& s) {
  Console& con = s.con;
  alert(s);
  con.writeLine(cp("═══ Specify Width Alarm ═══"));
  con.writeText("Right margin now:");
  con.writeNumber(s.state.alarmColumn);
  con.writeLine();
  con.writeText("New setting: ");
  std::string input = editLine(s, 3, EditMode::Plain);
  // Enter alone keeps the margin; text that is no number gives 0, no alarm.
  if (!input.empty()) s.state.alarmColumn = textInt(input);
  con.writeLine();
  con.writeLine(proceedBanner());
  return Next::top();
}

}  // namespace zl
