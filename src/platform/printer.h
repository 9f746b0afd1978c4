#pragma once
// The printer device opened by name. It adds a line feed after each carriage
// return and breaks lines at the width set for its name.

#include <memory>
#include <string_view>

namespace zl {

class PrinterDevice {
 public:
  virtual ~PrinterDevice() = default;
  // Throws 24 (timeout), 27 (out of paper) or 57 when the device fails.
  virtual void write(std::string_view text) = 0;
};

class Printers {
 public:
  virtual ~Printers() = default;
  // "LPT1:".."LPT3:" and "PRN" (spool files in the start directory) or a
  // path; an invalid name throws 64, an unavailable device 68.
  virtual std::unique_ptr<PrinterDevice> open(std::string_view name) = 0;
  // Line width for later opens of `name` (1-255, 255 = no breaking); a bad
  // name throws 64, a bad width 5.
  virtual void setWidth(std::string_view name, int width) = 0;
  // Prints on the first parallel printer, whatever device is open.
  virtual void directPrint(std::string_view text) = 0;
};

}  // namespace zl
