/*
 * Computes single bytes of the data area on request; an offset without a case reads as 0.
 */
#include "platform/bios.h"

namespace zl {

int biosByte(const BiosInputs& in, int offset) {
  switch (offset) {
    case 0x00:
      // With 0x03 at the next offset this makes 0x3F8, low byte first.
      return in.serialPort ? 0xF8 : 0;
    case 0x01:
      return in.serialPort ? 0x03 : 0;
    case 0x08:
      return in.printerPort ? 0x78 : 0;
    case 0x09:
      return in.printerPort ? 0x03 : 0;
    case 0x10: {
      // Diskette present, maths unit, 80 x 25 colour video (or 40 x 25).
      int video = in.columns <= 40 ? 0x10 : 0x20;
      // With 80 columns the parts combine to 0x2F, with 40 to 0x1F.
      return 0x01 | 0x02 | 0x0C | video;
    }
    case 0x11:
      return (in.serialPort ? 0x02 : 0) | (in.printerPort ? 0x40 : 0);
    case 0x13:
      return 640 & 0xFF;  // 640 KB, low byte
    case 0x14:
      return 640 >> 8;
    case 0x15:
      return 0;
    case 0x49:
      return in.videoMode;
    case 0x4A:
      return in.columns & 0xFF;
    default:
      return 0;
  }
}

}  // namespace zl
