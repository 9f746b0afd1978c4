/*
 * Appends formatted text to printer files or devices and turns a failed call into a PlatformError.
 * A name passes through printerDevice() first; the result is the key for its width and the input
 * of hostPath(). An opened device keeps its own file and column, while directPrint() opens and
 * closes the LPT1 file on each call and carries its column over in direct_.
 */
#include "platform/linux_printer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/platform_error.h"

namespace zl {
namespace {

ErrorCode printerError(int err, ErrorCode otherwise) {
  switch (err) {
    case EAGAIN:
    case ETIMEDOUT:
      return ErrorCode::DeviceTimeout;
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
      return ErrorCode::OutOfPaper;
    default:
      return otherwise;
  }
}

// An open printer file or device; it never blocks the program (a device
// that cannot take data now times out).
class PrinterFile {
 public:
  explicit PrinterFile(const std::string& path)
      : fd_(::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOCTTY | O_NONBLOCK | O_CLOEXEC,
                   0666)),
        path_(path) {
    // A throw here leaves the object unconstructed, so the destructor never closes a negative
    // descriptor.
    if (fd_ < 0) fail(ErrorCode::DeviceUnavailable, "open");
  }
  ~PrinterFile() { ::close(fd_); }
  PrinterFile(const PrinterFile&) = delete;
  PrinterFile& operator=(const PrinterFile&) = delete;

  void write(std::string_view bytes) {
    while (!bytes.empty()) {
      ssize_t put = ::write(fd_, bytes.data(), bytes.size());
      if (put < 0 && errno == EINTR) continue;
      if (put < 0) fail(ErrorCode::DeviceIoError, "write");
      // A write may take only part of the bytes; the loop goes on with the rest.
      bytes.remove_prefix(static_cast<std::size_t>(put));
    }
  }

 private:
  [[noreturn]] void fail(ErrorCode otherwise, const char* what) const {
    // Saved first, because building the message can change errno.
    int err = errno;
    throw PlatformError(printerError(err, otherwise),
                        std::string(what) + " " + path_ + ": " + std::strerror(err));
  }

  int fd_;
  std::string path_;
};

class LinuxPrinterDevice final : public PrinterDevice {
 public:
  LinuxPrinterDevice(const std::string& path, int width) : file_(path), format_(width) {}
  void write(std::string_view text) override { file_.write(format_.format(text)); }

 private:
  PrinterFile file_;
  PrinterFormat format_;
};

}  // namespace

LinuxPrinters::LinuxPrinters(std::string startDir) : startDir_(std::move(startDir)) {}

std::string LinuxPrinters::hostPath(const std::string& device) const {
  return device.starts_with('/') ? device : startDir_ + "/" + device + ".PRN";
}

int LinuxPrinters::widthOf(const std::string& device) const {
  auto it = widths_.find(device);
  return it == widths_.end() ? kDefaultPrinterWidth : it->second;
}

std::unique_ptr<PrinterDevice> LinuxPrinters::open(std::string_view name) {
  auto device = printerDevice(name);
  // The width is fixed at the open; a later setWidth() does not reach this device.
  return std::make_unique<LinuxPrinterDevice>(hostPath(device), widthOf(device));
}

void LinuxPrinters::setWidth(std::string_view name, int width) {
  auto device = printerDevice(name);
  // Both checks come before the store, so a bad name or width leaves the settings as they were.
  checkPrinterWidth(width);
  widths_[device] = width;
  if (device == "LPT1") direct_.setWidth(width);
}

void LinuxPrinters::directPrint(std::string_view text) {
  // The file is opened before the text is formatted, so a failed open leaves the column of direct_
  // unchanged.
  PrinterFile(hostPath("LPT1")).write(direct_.format(text));
}

}  // namespace zl
