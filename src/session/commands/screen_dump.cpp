#include "session/commands/screen_dump.h"

#include <array>

#include "console/cp437.h"
#include "session/core/channels.h"
#include "session/core/command_services.h"
#include "session/core/error_handler.h"
#include "session/core/seconds_clock.h"
#include "session/core/session.h"

namespace zl {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// Each row in UTF-8: a character outside CP437 (from a UTF-8 host) as
// itself, one two columns wide once for its two cells.
std::array<std::string, kDumpRows> textArea(const Console& con) {
  std::array<std::string, kDumpRows> rows;
  for (int r = 1; r <= kDumpRows; ++r) {
    for (int c = 1; c <= kDumpColumns; ++c) {
      const Cell& cell = con.screen().at(r, c);
      if (isRightHalf(cell)) continue;
      rows[r - 1] += cell.unicode != 0 ? encodeUtf8(cell.unicode) : cp437Utf8(cell.ch);
    }
  }
  return rows;
}

// The two tones' end and the failures' resume: back to the loop with
// everything captured so far on disk.
Next dumpEnd(Session& s) {
  s.con.beep();
  reopenCapture(s);
  redrawStatusLine(s);
  s.con.setCursor(s.state.savedRow, s.state.savedCol);
  return Next::top();
}

}  // namespace

std::string screenDumpText(std::span<const std::string, kDumpRows> rows, std::string_view date,
                           std::string_view time) {
  std::string out;
  for (const std::string& row : rows) {
    out += row;
    out += kLineEnd;
  }
  out += std::string(kDumpColumns, '-');
  out += kLineEnd;
  out += "*** ZEPHLINK SCREENDUMP - " + std::string(date) + " at " + std::string(time) + " ***";
  out += kLineEnd;
  out += std::string(kDumpColumns, '=');
  out += kLineEnd;
  return out;
}

Next screenDump(Session& s) {
  const std::string& path = s.derived.screendumpPath;
  s.con.tone(440, 2);
  s.scratch.reset();
  try {
    s.scratch = s.io.files.open(path, OpenMode::Append);
  } catch (const PlatformError& e) {
    resumeHere(s, e, Location::DumpOpen);
    return dumpEnd(s);
  }
  std::string time = timeOfDayText(s);
  showStatus(s, " Appending to " + path + " at " + time);
  try {
    s.scratch->write(screenDumpText(textArea(s.con), todayText(s), time));
    s.scratch->flush();
    s.scratch.reset();
  } catch (const PlatformError& e) {
    s.scratch.reset();
    resumeHere(s, e, Location::DumpWrite);
    return dumpEnd(s);
  }
  s.con.tone(660, 2);
  return dumpEnd(s);
}

}  // namespace zl
