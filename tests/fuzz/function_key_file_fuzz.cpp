// Arbitrary function key records: the reader takes any bytes, a key's text
// is never longer than a record holds, and a key written as a record reads
// back as its text.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "keys/function_key_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (std::size_t at = 0; at < bytes.size(); at += zl::kKeyRecordSize) {
    std::string_view record = bytes.substr(at, zl::kKeyRecordSize);
    std::string text = zl::keyRecordText(record);
    if (text.size() > zl::kKeyTextWidth) std::abort();
    if (zl::keyRecordText(zl::keyRecord(text)) != text) std::abort();
  }
  return 0;
}
