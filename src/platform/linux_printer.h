#pragma once
// The printers: "LPT1:".."LPT3:" and "PRN" append to the spool files
// "LPT1.PRN".."LPT3.PRN" of the start directory; a name starting with "/"
// is a file or device opened for appending. A failed write reports 24 when
// the device cannot take data now, 27 when its disk is full (the printer is
// out of paper) and otherwise 57; a device that cannot be opened reports 68.

#include <map>
#include <string>

#include "platform/printer.h"
#include "platform/printer_format.h"

namespace zl {

class LinuxPrinters final : public Printers {
 public:
  explicit LinuxPrinters(std::string startDir);

  std::unique_ptr<PrinterDevice> open(std::string_view name) override;
  void setWidth(std::string_view name, int width) override;
  void directPrint(std::string_view text) override;

 private:
  std::string hostPath(const std::string& device) const;
  int widthOf(const std::string& device) const;

  std::string startDir_;
  std::map<std::string, int> widths_;  // by device
  PrinterFormat direct_;               // the direct print's line, on LPT1
};

}  // namespace zl
