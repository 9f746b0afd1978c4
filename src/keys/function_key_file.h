#pragma once
// The function key file: 41 records of 128 bytes. Record 1 is the header
// ("INITIALIII"); records 2-41 hold keys 1-40: 126 bytes of blank-filled text
// and a 16-bit length, low byte first.

#include <array>
#include <string>
#include <string_view>

#include "platform/file_replace.h"

namespace zl {

inline constexpr std::size_t kKeyRecordSize = 128;
inline constexpr std::size_t kKeyTextWidth = 126;
inline constexpr int kFunctionKeyCount = 40;

std::string keyHeaderRecord();
// A key's record: the text (cut to 126) blank-filled, and its length.
std::string keyRecord(std::string_view text);
// The text a record holds; empty when its length is 0.
std::string keyRecordText(std::string_view record);

// The bytes of a new file: the header and 40 empty keys.
std::string initialKeyFile();
// Opens the key file `name`; a missing or foreign file is made new
// (initialKeyFile), a foreign one kept aside first.
FramedFile openKeyFile(FileSystem& files, std::string_view name);

}  // namespace zl
