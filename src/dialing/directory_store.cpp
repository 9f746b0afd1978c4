#include "dialing/directory_store.h"

#include "session/core/session.h"
#include "session/core/settings.h"

namespace zl {

DirectoryStore::DirectoryStore(Session& s)
    : s_(s), file_(s.io.files.open(s.derived.dirFilePath, OpenMode::Random)) {
  if (!isDirectoryHeader(file_->readRecord(kHeaderRecord, kDirRecordSize)))
    initialise(1, kDirEntryCount);
}

DialEntry DirectoryStore::read(int record) {
  buffer_.load(file_->readRecord(static_cast<std::uint64_t>(record), kDirRecordSize));
  return buffer_.entry();
}

void DirectoryStore::write(int record) {
  file_->writeRecord(static_cast<std::uint64_t>(record), buffer_.bytes());
}

void DirectoryStore::readTexts() {
  DialingMemory& m = s_.state.dialing;
  m.dialCommand = phoneNumber(read(kDialCommandRecord));
  m.longDistPlus = phoneNumber(read(kLongDistPlusRecord));
  m.longDistMinus = phoneNumber(read(kLongDistMinusRecord));
}

void DirectoryStore::initialise(int first, int last) {
  DialingMemory& m = s_.state.dialing;
  if (m.dialCommand.empty()) m.dialCommand = kDefaultDialCommand;
  const DialEntry blank =
      blankEntry(s_.state.comm, s_.settings.value(kEcho), s_.settings.value(kMessages));
  for (const RecordWrite& w :
       initDirectory(first, last, {m.dialCommand, m.longDistPlus, m.longDistMinus}, blank)) {
    buffer_.load(w.bytes);
    write(w.record);
  }
}

}  // namespace zl
