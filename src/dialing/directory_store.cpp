/*
 * Opens the directory file, fills it up to its full 64 records and moves records between it and
 * one shared buffer. A change is made by reading a record, putting fields into the buffer and
 * writing it. New and cleared directories take their texts from dialing memory and their blank
 * entry from the current line parameters and settings.
 */
#include "dialing/directory_store.h"

#include "platform/file_replace.h"
#include "session/core/apply_settings.h"
#include "session/core/session.h"
#include "session/core/settings.h"

namespace zl {

DirectoryStore::DirectoryStore(Session& s) : s_(s) {
  // Done in the constructor's body because the callback uses s_ and buffer_, which must be
  // constructed by then.
  FramedFile framed = openFramedFile(s.io.files, ownFilePath(s, s.derived.dirFilePath),
                                     kDirRecordSize, [this] { return newDirectory(); });
  file_ = std::move(framed.file);
  keptAs_ = std::move(framed.keptAs);
  completeShortFile();
}

void DirectoryStore::completeShortFile() {
  const std::size_t have = static_cast<std::size_t>(file_->length());
  const std::size_t whole = static_cast<std::size_t>(entryRecord(kDirEntryCount)) * kDirRecordSize;
  if (have >= whole) return;
  const std::string fresh = newDirectory();
  // Starts at the record the file breaks off in. A length of 1000 gives 1000 / 128 * 128 = 896,
  // which is record 8: its first 104 bytes are kept and the other 24 come from the fresh
  // directory.
  for (std::size_t at = have / kDirRecordSize * kDirRecordSize; at < whole; at += kDirRecordSize) {
    const auto record = static_cast<std::uint64_t>(at / kDirRecordSize + 1);
    std::string bytes = fresh.substr(at, kDirRecordSize);
    if (at < have)
      bytes.replace(0, have - at, file_->readRecord(record, kDirRecordSize), 0, have - at);
    file_->writeRecord(record, bytes);
  }
}

DialEntry DirectoryStore::read(int record) {
  // Replaces the buffer, so fields put there but not yet written are lost.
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

std::vector<RecordWrite> DirectoryStore::initRecords(int first, int last) {
  DialingMemory& m = s_.state.dialing;
  // Set in memory as well as in the record, so both hold the same command.
  if (m.dialCommand.empty()) m.dialCommand = kDefaultDialCommand;
  const DialEntry blank =
      blankEntry(s_.state.comm, s_.settings.value(kEcho), s_.settings.value(kMessages));
  return initDirectory(first, last, {m.dialCommand, m.longDistPlus, m.longDistMinus}, blank);
}

std::string DirectoryStore::newDirectory() {
  std::string bytes;
  for (const RecordWrite& w : initRecords(1, kDirEntryCount)) {
    const std::size_t at = static_cast<std::size_t>(w.record - 1) * kDirRecordSize;
    if (bytes.size() < at + kDirRecordSize) bytes.resize(at + kDirRecordSize, ' ');
    bytes.replace(at, kDirRecordSize, w.bytes);
    // Leaves the buffer holding the last record, just as initialise does after writing them one by
    // one.
    buffer_.load(w.bytes);
  }
  return bytes;
}

void DirectoryStore::initialise(int first, int last) {
  for (const RecordWrite& w : initRecords(first, last)) {
    buffer_.load(w.bytes);
    write(w.record);
  }
}

}  // namespace zl
