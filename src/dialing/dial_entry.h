#pragma once
// One 128-byte record of the dialing directory file as its fields. Every
// record has this layout: the entries, and also the header and the text
// records (dialing command, long distance prefixes), which use only some of
// the fields. The fields hold whatever the record held, so a foreign or
// damaged record decodes as well as a good one.

#include <cstddef>
#include <string>
#include <string_view>

#include "dialing/strip_text.h"
#include "session/core/comm_params.h"

namespace zl {

inline constexpr std::size_t kDirRecordSize = 128;

// Field widths of the texts.
inline constexpr std::size_t kNameWidth = 24;
inline constexpr std::size_t kPhoneWidth = 36;
inline constexpr std::size_t kBaudWidth = 4;
inline constexpr std::size_t kPacingWidth = 3;

struct DialEntry {
  std::string entryName;  // left-aligned, blank-filled
  std::string phoneText;  // right-aligned, blank-filled on the left
  int phoneLength = 0;    // significant characters at the right end of phoneText
  std::string entryBaud;  // right-aligned (" 300")
  char entryParity = ' ';
  char entryDataBits = ' ';
  char entryStopBits = ' ';
  char entryEcho = ' ';        // 'Y' or 'N'
  char entryMessages = ' ';    // 'Y' or 'N'
  int entryStripCount = 0;     // strip/convert groups, 0 to 3
  std::string entryStripText;  // see dialing/strip_text.h
  std::string entryPacing;     // left-aligned, blank-filled
  int entryPacingLength = 0;   // significant characters of entryPacing, 0 = no pacing
  bool operator==(const DialEntry&) const = default;
};

// The fields of a record; texts come at their full width. A record shorter
// than 128 bytes reads as if filled with NULs.
DialEntry decodeEntry(std::string_view record);
// Puts the fields into the first 104 bytes of a 128-byte record, each text
// aligned in its field and cut to its width; the unused rest stays as it
// was. Lengths and counts are stored as given.
void encodeEntry(const DialEntry& entry, std::string& record);

// The significant part of phoneText: its last phoneLength characters, which
// are the number of an entry or the text of a text record. A length below 0
// gives none, one above the width the whole field.
std::string phoneNumber(const DialEntry& entry);
// The entry's line parameters, read as the port's open string reads them. A
// baud text beginning with a blank is cut to its last 3 characters, so " 300"
// gives 300. Fields the open string would refuse (a baud that is not a
// number) throw PlatformError 64, as opening the port with them would.
CommParams entryCommParams(const DialEntry& entry);
// "=P" and the first entryPacingLength characters of entryPacing; empty for
// a length of 0 or below.
std::string pacingSuffix(const DialEntry& entry);

// The entry of a new or cleared directory: 24 "-", the number
// "- --- --- ----", the line parameters given, echo and messages from the
// texts of the "Echo" and "Messages" settings, no stripping and no pacing.
DialEntry blankEntry(const CommParams& line, std::string_view echo, std::string_view messages);

}  // namespace zl
