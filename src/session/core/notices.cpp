/*
 * Builds notice texts, queues them in the session state and later prints them in order, wrapped to
 * the console width. Showing them empties the queue, so each is printed once.
 */
#include "session/core/notices.h"

#include "session/core/session.h"

namespace zl {

void addNotice(Session& s, std::string text) {
  s.state.notices.push_back(std::move(text));
}

std::string damagedFileNotice(std::string_view name, std::string_view inForce,
                              std::string_view kept) {
  return std::string(name) + " was damaged; " + std::string(inForce) + "; your file is saved as " +
         std::string(kept);
}

std::string keptAsideNotice(std::string_view name, std::string_view kept, std::string_view what) {
  return std::string(name) + " was damaged: saved as " + std::string(kept) + "; a new " +
         std::string(what) + " is made";
}

// The value named as in force comes from a fresh template, not from the session's settings, which
// still hold the refused text.
void noteRefusedSettings(Session& s) {
  const SessionSettings defaults;
  for (int setting : s.derived.refusedSettings)
    addNotice(s, "\"" + defaults.key(setting) + "\" " + s.settings.value(setting) +
                     " cannot be used; " + defaults.value(setting) + " is in force for this run");
}

void showNotices(Session& s) {
  // One column short of the width, so that a full row does not wrap by itself.
  const std::size_t width = static_cast<std::size_t>(s.con.width() - 1);
  for (const std::string& notice : s.state.notices) {
    std::string_view rest = notice;
    while (rest.size() > width) {
      // The search includes index `width`, so a blank just past a full row still counts: with
      // width 79 and a blank at 79, the row takes 79 characters.
      std::size_t cut = rest.rfind(' ', width);
      // Without a usable blank the row is cut hard at the width; a cut at 0 would print an empty
      // row.
      if (cut == std::string_view::npos || cut == 0) cut = width;
      s.con.writeLine(rest.substr(0, cut));
      rest.remove_prefix(cut);
      if (rest.front() == ' ') rest.remove_prefix(1);
    }
    s.con.writeLine(rest);
  }
  s.state.notices.clear();
}

}  // namespace zl
