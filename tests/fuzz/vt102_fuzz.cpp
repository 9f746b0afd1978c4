// The receive path in the VT102 emulation (receive_harness.h).

#include "receive_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return zl::test::fuzzReceivePath(data, size, zl::Emulation::Vt102);
}
