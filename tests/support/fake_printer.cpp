/*
 * Records what is printed as one string per device, after the same formatting class has processed
 * it. Names are resolved by printerDevice first, so all names of a device share its text and
 * width. Faults are checked before anything is formatted or recorded.
 */
#include "support/fake_printer.h"

#include "platform/printer_format.h"

namespace zl {

class FakePrinters::Device final : public PrinterDevice {
 public:
  Device(FakePrinters& owner, std::string device, int width)
      : owner_(owner), device_(std::move(device)), format_(width) {}
  void write(std::string_view text) override {
    check(owner_.writeFault_);
    owner_.print(device_, format_.format(text));
  }

 private:
  FakePrinters& owner_;
  std::string device_;
  PrinterFormat format_;
};

void FakePrinters::check(std::optional<Fault>& fault) {
  if (!fault) return;
  // Copied first, as the reset destroys the fault it is read from.
  ErrorCode code = fault->code;
  if (fault->once) fault.reset();
  throw PlatformError(code, "injected printer fault");
}

void FakePrinters::print(const std::string& device, std::string_view text) {
  printed_[device] += text;
}

std::unique_ptr<PrinterDevice> FakePrinters::open(std::string_view name) {
  auto device = printerDevice(name);
  check(openFault_);
  ++opens_;
  // The width is fixed here: a later setWidth does not reach a device already open.
  return std::make_unique<Device>(*this, device, width(name));
}

void FakePrinters::setWidth(std::string_view name, int width) {
  auto device = printerDevice(name);
  checkPrinterWidth(width);
  widths_[device] = width;
  if (device == "LPT1") direct_.setWidth(width);
}

void FakePrinters::directPrint(std::string_view text) {
  // Shares its fault with the opened devices, so a one-time fault hits whichever writes first.
  check(writeFault_);
  print("LPT1", direct_.format(text));
}

std::string FakePrinters::printed(std::string_view name) const {
  auto it = printed_.find(printerDevice(name));
  return it == printed_.end() ? std::string() : it->second;
}

int FakePrinters::width(std::string_view name) const {
  auto it = widths_.find(printerDevice(name));
  return it == widths_.end() ? kDefaultPrinterWidth : it->second;
}

}  // namespace zl
