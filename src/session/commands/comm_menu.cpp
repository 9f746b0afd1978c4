/*
 * Shows the line settings in force and lets the user pick others from a numbered menu. Both menu
 * entry points lead into menuBody, which waits until it gets a key it accepts. A numbered choice
 * updates the session's comm and portOpenString, then reopens the port and prints the outcome
 * through showCommSettings. X leaves the settings and the port alone.
 */
#include "session/commands/comm_menu.h"

#include <cstdio>

#include "console/cp437.h"
#include "serial/open_text.h"
#include "session/core/apply_settings.h"
#include "session/core/channels.h"
#include "session/core/command_services.h"
#include "session/core/session.h"

namespace zl {

namespace {

// Pads on the left with blanks, so codes 0 to 255 all take three columns.
std::string threeColumns(int code) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%3d", code);
  return buf;
}

// Choices 3 and 4 open at 300 baud and then set 450 through the registers.
constexpr CommParams kChoices[8] = {
    {300, 'N', 8, 1},  {300, 'E', 7, 1},  {300, 'N', 8, 1},  {300, 'E', 7, 1},
    {1200, 'N', 8, 1}, {1200, 'E', 7, 1}, {2400, 'N', 8, 1}, {2400, 'E', 7, 1},
};

Next menuBody(Session& s) {
  Console& con = s.con;
  con.writeText("Present parameters: ");
  showCommSettings(s);
  con.writeLine("Options:");
  con.writeLine("   1 -  300,N,8,1              2 -  300,E,7,1");
  con.writeLine("   3 -  450,N,8,1              4 -  450,E,7,1");
  con.writeLine("   5 - 1200,N,8,1              6 - 1200,E,7,1");
  con.writeLine("   7 - 2400,N,8,1              8 - 2400,E,7,1");
  con.writeLine();
  con.writeLine(std::string(15, ' ') + "F - reset params to defaults");
  con.writeLine(std::string(15, ' ') + "X - exit without change");
  con.writeText("Choose: ");
  for (;;) {
    Key key = toUpper(con.waitKey());
    if (key == 'X') {
      con.writeText(key.text());
      con.writeLine();
      con.writeLine("(present parameters still in effect)");
      break;
    }
    if (key == 'F') {
      con.writeText(key.text());
      useDefaults(s);
      reopenPort(s);
      con.writeLine();
      con.writeText("Parameters reset to:");
      showCommSettings(s);
      break;
    }
    // A key that is not a character becomes 0, so the range test below refuses it with a beep and
    // the loop waits again.
    int choice = key.isCharacter() ? textInt(key.text()) : 0;
    if (choice < 1 || choice > 8) {
      con.beep();
      continue;
    }
    con.writeNumber(choice);
    con.writeLine();
    // The table counts from 0: choice 5 takes entry 4, 1200,N,8,1. comm must be set first, because
    // the open string below is built from its text.
    s.state.comm = kChoices[choice - 1];
    con.setCursor({}, {}, true);
    s.state.portOpenString =
        openText(s.derived.commPortName, s.state.comm.text(), s.derived.commInitText);
    reopenPort(s);
    // The table entry opened the port at 300, so the 450 rate can only be laid over it after the
    // reopen.
    if (choice == 3 || choice == 4) {
      s.serial.apply450();
    }
    con.writeLine();
    con.writeText("New parameters are: ");
    showCommSettings(s);
    break;
  }
  con.writeLine(proceedBanner());
  return Next::top();
}

}  // namespace

void showCommSettings(Session& s) {
  Console& con = s.con;
  SessionState& st = s.state;
  con.setColours(st.bgColour, st.fgColour);
  // At 450 the menu has left 300 in st.comm, so a copy gets the rate to show and the stored value
  // stays as it is.
  if (s.serial.rate450()) {
    CommParams shown = st.comm;
    shown.baud = 450;
    con.writeText(shown.text());
  } else {
    con.writeText(parameterText(st.portOpenString, 10));
  }
  normalColours(s);
  con.writeLine();
  con.writeLine();
  std::string line = std::string("Echo-") + (st.echoOn ? "Y" : "N") + " Mesg-" +
                     (st.messagesOn ? "Y" : "N") + " Strip-" +
                     (st.stripCount == 0 ? std::string("N") : std::to_string(st.stripCount)) +
                     " Pace-" + (st.pacingSpec.empty() ? std::string("N") : st.pacingSpec);
  con.writeLine(line);
  for (int i = 0; i < st.stripCount; ++i) {
    // An empty strip string counts as code 0. The unsigned casts keep codes above 127 positive:
    // byte 0xE9 prints as 233.
    int strip = st.stripChars[i].empty() ? 0 : static_cast<unsigned char>(st.stripChars[i][0]);
    // No replacement prints as 000, while a stored code 0 prints as two blanks and a 0. Stripping
    // code 10 with no replacement shows "/ 10/000/".
    std::string replace = st.replaceChars[i].empty()
                              ? std::string("000")
                              : threeColumns(static_cast<unsigned char>(st.replaceChars[i][0]));
    con.writeLine("Strip #" + std::to_string(i + 1) + " - /" + threeColumns(strip) + "/" + replace +
                  "/");
  }
  con.writeLine();
}

Next commParamsMenu(Session& s) {
  alert(s);
  s.con.clearScreen();
  s.con.writeLine();
  s.con.writeLine(cp("═══ Communications Parameters ═══"));
  s.con.writeLine();
  return menuBody(s);
}

Next commParamsFromPrompt(Session& s) {
  s.con.writeLine();
  return menuBody(s);
}

}  // namespace zl
