#pragma once
// The machine's BIOS data area (segment 0x40), synthesized from the
// platform's own state for the error log.

#include <cstdint>

namespace zl {

struct BiosInputs {
  bool serialPort = true;   // a first serial port exists (0x3F8)
  bool printerPort = true;  // a first printer port exists (0x378)
  int videoMode = 3;        // 3 colour text 80, 1 colour text 40, 4 / 6 graphics
  int columns = 80;
};

// The byte at `offset` of the data area: 0x00 serial port address (low
// byte), 0x08 printer port address, 0x10 equipment list, 0x13 memory size,
// 0x15, 0x49 video mode, 0x4A columns.
int biosByte(const BiosInputs& in, int offset);

}  // namespace zl
