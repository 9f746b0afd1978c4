// Arbitrary terminal input, split at arbitrary times: the decoder yields only
// keys the program knows (a character CP437 lacks as itself) and never keeps
// a sequence past its deadline.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "console/cp437.h"
#include "console/keyboard_decoder.h"

namespace {

bool knownScan(int s) {
  return s == 3 || s == 15 || (s >= 16 && s <= 25) || (s >= 30 && s <= 38) ||
         (s >= 44 && s <= 50) || (s >= 59 && s <= 68) || s == 71 || s == 72 || s == 73 || s == 75 ||
         s == 77 || (s >= 79 && s <= 83) || (s >= 84 && s <= 113) || (s >= 115 && s <= 129) ||
         s == 132;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zl::KeyboardDecoder decoder;
  zl::Duration now{};
  // Each chunk: one byte of delay (ms), one byte of length, then the bytes.
  for (std::size_t i = 0; i + 2 <= size;) {
    now += std::chrono::milliseconds(data[i]);
    decoder.expire(now);
    std::size_t len = std::min<std::size_t>(data[i + 1], size - i - 2);
    decoder.feed(std::string_view(reinterpret_cast<const char*>(data + i + 2), len), now);
    i += 2 + len;
  }
  decoder.expire(now + zl::KeyboardDecoder::kEscapeTimeout);
  if (decoder.pendingDeadline()) std::abort();
  while (auto key = decoder.nextKey()) {
    if (key->isUnicode()) {
      // Only a character that CP437 lacks comes as a Unicode key.
      char32_t c = key->codePoint();
      if (c < 0x80 || c > 0x10FFFF || zl::cp437CodeOf(c)) std::abort();
    } else if (zl::isExtended(*key) ? !knownScan(zl::scanOf(*key))
                                    : key->empty() || key->character() == 0) {
      std::abort();
    }
  }
  return 0;
}
