// Arbitrary bytes as dialing directory records: every record decodes, what
// was decoded encodes back to the same bytes, and every value read from the
// fields stays within its field.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "dialing/directory_file.h"
#include "dialing/strip_text.h"
#include "platform/platform_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  // The last slice can be shorter than a record, since substr stops at the end of the input: with
  // size equal to kDirRecordSize + 1, the second pass loads a single byte.
  for (std::size_t at = 0; at < size; at += zl::kDirRecordSize) {
    zl::DirectoryRecord buffer;
    buffer.load(input.substr(at, zl::kDirRecordSize));
    // Taken from the buffer after loading, not from the input, so a short last slice is still
    // compared at the length the buffer gives it.
    const std::string read = buffer.bytes();
    const zl::DialEntry entry = buffer.entry();
    buffer.putEntry(entry);
    if (buffer.bytes() != read) std::abort();

    if (zl::phoneNumber(entry).size() > zl::kPhoneWidth) std::abort();
    if (zl::pacingSuffix(entry).size() > 2 + zl::kPacingWidth) std::abort();
    try {
      const zl::CommParams line = zl::entryCommParams(entry);
      if (zl::readCommParams(line.text()) != line) std::abort();
    } catch (const zl::PlatformError& e) {
      // Arbitrary fields may be refused as line parameters, but only with BadFileName; another
      // code aborts.
      if (e.code() != zl::ErrorCode::BadFileName) std::abort();
    }
    if (auto strip = zl::stripEntries(entry.entryStripCount, entry.entryStripText)) {
      if (strip->count < 0 || strip->count > zl::kMaxStripGroups) std::abort();
      // An empty string passes here, as does a single character.
      for (const std::string& c : strip->stripChars)
        if (c.size() > 1) std::abort();
    }
    const std::optional<int> groups = zl::stripGroupCount(zl::filledStripText(entry.entryName));
    if (groups && (*groups < 0 || *groups > zl::kMaxStripGroups)) std::abort();

    // Comes after the byte comparison because it rewrites the buffer; only the number has to
    // survive, not the bytes.
    buffer.putPhone(zl::phoneNumber(entry));
    if (zl::phoneNumber(buffer.entry()) != zl::phoneNumber(entry)) std::abort();
  }
  return 0;
}
