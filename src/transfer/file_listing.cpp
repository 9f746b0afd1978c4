#include "transfer/file_listing.h"

#include <algorithm>
#include <string>
#include <vector>

#include "console/number_text.h"
#include "session/core/error_handler.h"
#include "session/core/session.h"

namespace zl {

namespace {

constexpr std::size_t kColumnWidth = 15;
constexpr std::size_t kColumns = 5;

// The pattern a "?" specification stands for; sets listDrive.
std::string listPattern(SessionState& st) {
  std::string spec = st.fileSpec;
  if (spec == "?") {
    st.listDrive = st.currentDrive;
    return st.currentDrive + "*.*";
  }
  if (spec.find('.') == std::string::npos) {
    spec = st.currentDrive + spec.substr(1) + "*.*";
  } else {
    spec.erase(0, 1);
    if (!spec.empty() && spec[0] == ' ') spec.erase(0, 1);
  }
  if (spec.find(':') == std::string::npos) spec = st.currentDrive + spec;
  st.listDrive = spec.substr(0, 2);
  if (spec.back() == ':') spec += "*.*";
  return spec;
}

// Names in columns of 15 characters, five to a row; a longer name takes as
// many columns as it needs to keep a blank before the next one.
void showNames(Session& s, const std::vector<std::string>& names) {
  std::size_t column = 0;
  for (const std::string& name : names) {
    std::size_t cells = name.size() / kColumnWidth + 1;
    if (column != 0 && column + cells > kColumns) {
      s.con.writeLine();
      column = 0;
    }
    std::string cell = name;
    cell.resize(std::max(cell.size() + 1, cells * kColumnWidth), ' ');
    s.con.writeText(cell);
    column += cells;
    if (column >= kColumns) {
      s.con.writeLine();
      column = 0;
    }
  }
}

}  // namespace

void listFiles(Session& s) {
  std::string pattern = listPattern(s.state);
  s.state.fileSpec = pattern;
  s.con.writeLine();
  std::vector<std::string> names;
  try {
    names = s.io.files.list(pattern);
  } catch (const PlatformError& e) {
    resumeHere(s, e, Location::PromptListing);  // the end of the listing
    return;
  }
  showNames(s, names);
  s.con.writeLine();
  showFreeSpace(s);
}

void showFreeSpace(Session& s) {
  const std::string& drive = s.state.listDrive;
  std::optional<DiskFree> free = drive.empty() ? std::nullopt : s.io.files.freeSpace(drive[0]);
  if (!free) {
    s.con.writeLine("Drive " + drive + " is not there.");
    return;
  }
  // Single precision, as the DOS service's three numbers were multiplied.
  float bytes = static_cast<float>(free->sectorsPerCluster) *
                static_cast<float>(free->freeClusters) * static_cast<float>(free->bytesPerSector);
  s.con.writeLine("Free space on drive " + drive + " is" + numberText(bytes) + " bytes.");
}

}  // namespace zl
