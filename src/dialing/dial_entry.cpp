/*
 * Converts between a 128-byte directory record and a DialEntry, and derives from an entry what
 * dialing needs: the number, the line parameters and the pacing suffix. Decoding and encoding
 * share one set of offsets, so both follow when a field moves. Lengths and counts pass through
 * both unchecked; phoneNumber and pacingSuffix clamp the lengths when they use them.
 */
#include "dialing/dial_entry.h"

#include <algorithm>

#include "platform/platform_error.h"
#include "platform/record_fields.h"

namespace zl {

namespace {

// Offsets of the fields; bytes 104-127 are unused.
constexpr std::size_t kNameAt = 0;
constexpr std::size_t kPhoneAt = 24;
// The phone text ends at 24 + 36 = 60 and its length takes two bytes, so the baud text starts at
// 62.
constexpr std::size_t kPhoneLengthAt = 60;
constexpr std::size_t kBaudAt = 62;
constexpr std::size_t kParityAt = 66;
constexpr std::size_t kDataBitsAt = 67;
constexpr std::size_t kStopBitsAt = 68;
constexpr std::size_t kEchoAt = 69;
constexpr std::size_t kMessagesAt = 70;
constexpr std::size_t kStripCountAt = 71;
constexpr std::size_t kStripTextAt = 73;
constexpr std::size_t kPacingAt = 99;
constexpr std::size_t kPacingLengthAt = 102;

// A length field as a count of characters of a text of `width`.
std::size_t clampedLength(int length, std::size_t width) {
  // Clamped while still signed: converted first, a length of -1 would become a huge size and count
  // as the full width instead of 0.
  return static_cast<std::size_t>(std::clamp(length, 0, static_cast<int>(width)));
}

char firstOrBlank(std::string_view text) {
  return text.empty() ? ' ' : text.front();
}

}  // namespace

DialEntry decodeEntry(std::string_view bytes) {
  // Cut, then NUL-filled to exactly 128 bytes, so the single-character reads below stay in range
  // even for empty input.
  std::string record(bytes.substr(0, kDirRecordSize));
  record.resize(kDirRecordSize, '\0');
  auto text = [&](std::size_t at, std::size_t width) {
    return std::string(fieldText(record, at, width));
  };
  DialEntry e;
  e.entryName = text(kNameAt, kNameWidth);
  e.phoneText = text(kPhoneAt, kPhoneWidth);
  e.phoneLength = readInt16(record, kPhoneLengthAt);
  e.entryBaud = text(kBaudAt, kBaudWidth);
  e.entryParity = record[kParityAt];
  e.entryDataBits = record[kDataBitsAt];
  e.entryStopBits = record[kStopBitsAt];
  e.entryEcho = record[kEchoAt];
  e.entryMessages = record[kMessagesAt];
  e.entryStripCount = readInt16(record, kStripCountAt);
  e.entryStripText = text(kStripTextAt, kStripTextWidth);
  e.entryPacing = text(kPacingAt, kPacingWidth);
  e.entryPacingLength = readInt16(record, kPacingLengthAt);
  return e;
}

// The record must already have its full length, because the one-character fields are stored by
// index.
void encodeEntry(const DialEntry& e, std::string& record) {
  putLeft(record, kNameAt, kNameWidth, e.entryName);
  putRight(record, kPhoneAt, kPhoneWidth, e.phoneText);
  writeInt16(record, kPhoneLengthAt, e.phoneLength);
  putRight(record, kBaudAt, kBaudWidth, e.entryBaud);
  record[kParityAt] = e.entryParity;
  record[kDataBitsAt] = e.entryDataBits;
  record[kStopBitsAt] = e.entryStopBits;
  record[kEchoAt] = e.entryEcho;
  record[kMessagesAt] = e.entryMessages;
  writeInt16(record, kStripCountAt, e.entryStripCount);
  putLeft(record, kStripTextAt, kStripTextWidth, e.entryStripText);
  putLeft(record, kPacingAt, kPacingWidth, e.entryPacing);
  writeInt16(record, kPacingLengthAt, e.entryPacingLength);
}

std::string phoneNumber(const DialEntry& e) {
  std::string_view phone = e.phoneText;
  // The second bound serves entries not decoded from a record, whose text may be narrower than the
  // field: a length of 40 is clamped to 36, then to 14 for the text of blankEntry.
  std::size_t n = std::min(clampedLength(e.phoneLength, kPhoneWidth), phone.size());
  return std::string(phone.substr(phone.size() - n));
}

CommParams entryCommParams(const DialEntry& e) {
  std::string baud = e.entryBaud;
  // " 300" becomes "300", so the text built below reads, for example, "300,E,7,1"; "1200" has no
  // leading blank and stays whole.
  if (!baud.empty() && baud.front() == ' ' && baud.size() > 3) baud = baud.substr(baud.size() - 3);
  const std::string text =
      baud + "," + e.entryParity + "," + e.entryDataBits + "," + e.entryStopBits;
  std::optional<CommParams> line = readCommParams(text);
  if (!line) throw PlatformError(ErrorCode::BadFileName, "line parameters \"" + text + "\"");
  return *line;
}

std::string pacingSuffix(const DialEntry& e) {
  // A length of 1 on "5  " gives "=P5"; the fill blanks stay out because the length, not the text,
  // decides where to cut.
  std::size_t n = clampedLength(e.entryPacingLength, kPacingWidth);
  if (n == 0) return {};
  return "=P" + e.entryPacing.substr(0, n);
}

DialEntry blankEntry(const CommParams& line, std::string_view echo, std::string_view messages) {
  DialEntry e;
  e.entryName = std::string(kNameWidth, '-');
  e.phoneText = "- --- --- ----";
  e.phoneLength = static_cast<int>(e.phoneText.size());
  // Not padded here: 300 stays "300" until encodeEntry aligns it to the right of its four columns.
  e.entryBaud = std::to_string(line.baud);
  e.entryParity = line.parity;
  // Gives the right character for a single digit only: 8 becomes '8'.
  e.entryDataBits = static_cast<char>('0' + line.dataBits);
  e.entryStopBits = static_cast<char>('0' + line.stopBits);
  e.entryEcho = firstOrBlank(echo);
  e.entryMessages = firstOrBlank(messages);
  e.entryStripCount = 0;
  e.entryStripText = noStripText();
  e.entryPacing = "";
  e.entryPacingLength = 0;
  return e;
}

}  // namespace zl
