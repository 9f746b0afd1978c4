#pragma once
// The dialing directory file while Alt-D runs: the file of 128-byte records
// at dirFilePath and its one record buffer. Records are read into the buffer
// and written from it, so a record written after another was read keeps
// whatever the buffer held in the fields not set.

#include <memory>
#include <string>
#include <vector>

#include "dialing/directory_file.h"
#include "platform/file_system.h"

namespace zl {

class Session;

inline constexpr int kEntriesPerPage = 15;
inline constexpr int kPageCount = 4;
constexpr int firstEntryOfPage(int page) {
  return kEntriesPerPage * page - (kEntriesPerPage - 1);
}

class DirectoryStore {
 public:
  // Opens the file, initialising it as a new directory when it is missing or
  // its header is foreign; a new one is written whole, and a foreign one kept
  // aside first. A file cut short is completed. Failures throw PlatformError.
  explicit DirectoryStore(Session& s);
  // The name a foreign file was kept under when it was opened, or empty.
  const std::string& keptAs() const { return keptAs_; }

  DirectoryRecord& buffer() { return buffer_; }
  // Record n into the buffer; its fields.
  DialEntry read(int record);
  // The buffer as record n.
  void write(int record);
  // Records 2 to 4 into the session's dialing memory.
  void readTexts();
  // Writes the header, records 2 to 4 with the texts of the dialing memory,
  // and blank entries `first` to `last` (none when the first is above the
  // last) made from the line parameters in force and the settings.
  void initialise(int first, int last);
  // The file is closed when a number is dialed; nothing is read after that.
  void close() { file_.reset(); }

 private:
  // What initialisation writes, made from the dialing memory and the settings.
  std::vector<RecordWrite> initRecords(int first, int last);
  // A file cut short (a copy broken off, a disk that ran out) keeps the bytes
  // it holds and gets the rest of a new directory's, so that the entries it
  // lacks are blank entries and not records of NULs that cannot be dialed.
  void completeShortFile();
  // A new directory's bytes; the buffer holds its last record, as after
  // initialise(1, 60).
  std::string newDirectory();

  Session& s_;
  std::unique_ptr<File> file_;
  std::string keptAs_;
  DirectoryRecord buffer_;
};

}  // namespace zl
