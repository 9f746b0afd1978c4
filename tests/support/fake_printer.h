#pragma once
// A Printers double: records what each device prints (after the real line
// feed and line width processing) and fails opens or writes on request.

#include <map>
#include <optional>
#include <string>

#include "platform/platform_error.h"
#include "platform/printer.h"
#include "platform/printer_format.h"

namespace zl {

class FakePrinters final : public Printers {
 public:
  // Devices opened here must not outlive it.
  std::unique_ptr<PrinterDevice> open(std::string_view name) override;
  void setWidth(std::string_view name, int width) override;
  void directPrint(std::string_view text) override;

  // Everything printed on a device, by any name for it ("PRN" = "LPT1:").
  std::string printed(std::string_view name) const;
  int width(std::string_view name) const;
  int opens() const { return opens_; }

  // The next open (or write), or every one until clearFailures(), throws `code`.
  void failOpen(ErrorCode code, bool once = true) { openFault_ = Fault{code, once}; }
  void failWrite(ErrorCode code, bool once = true) { writeFault_ = Fault{code, once}; }
  void clearFailures() { openFault_.reset(), writeFault_.reset(); }

 private:
  class Device;
  struct Fault {
    ErrorCode code;
    bool once;
  };
  static void check(std::optional<Fault>& fault);
  void print(const std::string& device, std::string_view text);

  std::map<std::string, std::string> printed_;
  std::map<std::string, int> widths_;
  PrinterFormat direct_;  // the direct print's line, on LPT1
  std::optional<Fault> openFault_, writeFault_;
  int opens_ = 0;
};

}  // namespace zl
