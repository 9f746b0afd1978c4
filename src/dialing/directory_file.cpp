/*
 * Builds the records of a new or cleared directory and keeps the buffer through which single
 * records are changed. It does no file access: initDirectory returns record numbers with their
 * bytes, and the caller writes them.
 */
#include "dialing/directory_file.h"

#include <algorithm>

#include "platform/record_fields.h"

namespace zl {

namespace {

// A record of its own (not the buffer): unused bytes blank. The header and
// the text records start from DialEntry{}, every field blank or 0.
std::string newRecord(const DialEntry& fields) {
  std::string record(kDirRecordSize, ' ');
  encodeEntry(fields, record);
  return record;
}

DialEntry withPhone(DialEntry fields, std::string_view text) {
  // The length is measured after the cut, so text and length agree: 40 characters are stored as 36
  // with length 36, and an empty text gets length 0.
  fields.phoneText = std::string(text.substr(0, kPhoneWidth));
  fields.phoneLength = static_cast<int>(fields.phoneText.size());
  return fields;
}

}  // namespace

std::vector<RecordWrite> initDirectory(int first, int last, const DirectoryTexts& texts,
                                       const DialEntry& blank) {
  DialEntry header = DialEntry{};
  header.entryName = std::string(frameMarker);
  std::string_view dialCommand =
      texts.dialCommand.empty() ? kDefaultDialCommand : std::string_view(texts.dialCommand);

  std::vector<RecordWrite> out = {
      {kHeaderRecord, newRecord(header)},
      {kDialCommandRecord, newRecord(withPhone(DialEntry{}, dialCommand))},
      {kLongDistPlusRecord, newRecord(withPhone(DialEntry{}, texts.longDistPlus))},
      {kLongDistMinusRecord, newRecord(withPhone(DialEntry{}, texts.longDistMinus))},
  };
  const std::string blankRecord = newRecord(blank);
  // The bounds are clamped here, so a range of 0 to 99 gives entries 1 to 60, which are records 5
  // to 64.
  for (int entry = std::max(first, 1); entry <= std::min(last, kDirEntryCount); ++entry)
    out.push_back({entryRecord(entry), blankRecord});
  return out;
}

DirectoryRecord::DirectoryRecord() : bytes_(kDirRecordSize, '\0') {}

void DirectoryRecord::load(std::string_view bytes) {
  bytes_.assign(bytes.substr(0, kDirRecordSize));
  bytes_.resize(kDirRecordSize, '\0');
}

void DirectoryRecord::putPhone(std::string_view text) {
  // Goes through a full decode and encode, so the record's other fields are written back as they
  // were.
  encodeEntry(withPhone(entry(), text), bytes_);
}

}  // namespace zl
