#pragma once
// The dialing directory file "ra-comm.dir": 64 records of 128 bytes, all in
// the DialEntry layout. Record 1 is the header, 2 the modem dialing command,
// 3 and 4 the long distance prefixes "+#" and "-#" (of these three only the
// phone text and its length count), 5 to 64 entries 1 to 60. A file whose
// header lacks the marker is foreign and is initialised.

#include <string>
#include <string_view>
#include <vector>

#include "dialing/dial_entry.h"

namespace zl {

inline constexpr int kDirEntryCount = 60;
inline constexpr int kHeaderRecord = 1;
inline constexpr int kDialCommandRecord = 2;
inline constexpr int kLongDistPlusRecord = 3;
inline constexpr int kLongDistMinusRecord = 4;
constexpr int entryRecord(int entry) {
  return entry + 4;
}
inline constexpr std::string_view kDefaultDialCommand = "ATDT";

// The three texts of records 2 to 4.
struct DirectoryTexts {
  std::string dialCommand;
  std::string longDistPlus;
  std::string longDistMinus;
};

struct RecordWrite {
  int record;
  std::string bytes;
  bool operator==(const RecordWrite&) const = default;
};

// What initialisation writes, in this order: the header; records 2 to 4 with
// the texts (an empty dialing command becomes "ATDT"); `blank` as each entry
// from `first` to `last`. Entries outside 1 to 60 are none, and a first
// above the last gives no entry.
std::vector<RecordWrite> initDirectory(int first, int last, const DirectoryTexts& texts,
                                       const DialEntry& blank);

// The file's one record buffer: the bytes of the record last read or
// written. Putting fields changes only those bytes, so a record written
// after another was read keeps the other record's remaining fields (as a
// rewritten text record does).
class DirectoryRecord {
 public:
  // 128 NULs, as a record past the end of the file reads.
  DirectoryRecord();
  // A record as read; a shorter one is filled with NULs.
  void load(std::string_view bytes);
  const std::string& bytes() const { return bytes_; }

  DialEntry entry() const { return decodeEntry(bytes_); }
  void putEntry(const DialEntry& entry) { encodeEntry(entry, bytes_); }
  // A text record's text: right-aligned in the phone text with its length.
  void putPhone(std::string_view text);

 private:
  std::string bytes_;
};

}  // namespace zl
