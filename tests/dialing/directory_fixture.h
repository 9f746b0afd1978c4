#pragma once
// Dialing directory files for the tests, made with the codec.

#include <map>
#include <ostream>
#include <string>

#include "dialing/directory_file.h"
#include "support/rig.h"

namespace zl {

// Failures show an entry's fields, not its bytes.
inline void PrintTo(const DialEntry& e, std::ostream* os) {
  *os << "{\"" << e.entryName << "\" \"" << e.phoneText << "\"/" << e.phoneLength << " \""
      << e.entryBaud << "\" " << e.entryParity << e.entryDataBits << e.entryStopBits << e.entryEcho
      << e.entryMessages << " " << e.entryStripCount << " \"" << e.entryStripText << "\" \""
      << e.entryPacing << "\"/" << e.entryPacingLength << "}";
}

}  // namespace zl

namespace zl::test {

// The blank entry of the default settings: 1200,N,8,1, echo and messages off.
inline DialEntry defaultBlank() {
  return blankEntry(CommParams{}, "N", "N");
}

// The blank entry with a name and a number.
inline DialEntry boardEntry(const std::string& name, const std::string& number) {
  DialEntry e = defaultBlank();
  e.entryName = name;
  e.phoneText = number;
  e.phoneLength = static_cast<int>(number.size());
  return e;
}

// The file: the texts, the entries given, the others blank.
inline std::string directoryBytes(const std::map<int, DialEntry>& entries,
                                  const DirectoryTexts& texts = {}) {
  std::string file(64 * kDirRecordSize, ' ');
  for (const RecordWrite& w : initDirectory(1, kDirEntryCount, texts, defaultBlank())) {
    DirectoryRecord r;
    r.load(w.bytes);
    if (auto e = entries.find(w.record - 4); e != entries.end()) r.putEntry(e->second);
    file.replace(static_cast<std::size_t>(w.record - 1) * kDirRecordSize, kDirRecordSize,
                 r.bytes());
  }
  return file;
}

// The record of entry n in a file's bytes.
inline std::string entryBytes(const std::string& file, int n) {
  return file.substr(static_cast<std::size_t>(entryRecord(n) - 1) * kDirRecordSize, kDirRecordSize);
}

// Entry n of the file as it is on disk.
inline DialEntry entryOnDisk(const Rig& rig, int n) {
  return decodeEntry(entryBytes(rig.readFile("ra-comm.dir"), n));
}

}  // namespace zl::test
