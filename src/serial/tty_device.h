#pragma once
// A serial device of the operating system (a tty path such as /dev/ttyUSB0):
// raw 8-bit line, any baud rate, modem control lines, break, a UUCP lock and
// an exclusive flock while it is open. Writes go into a send queue that the
// poll loop empties as the device takes them.

#include <termios.h>

#include <optional>
#include <string>

#include "platform/output_queue.h"
#include "platform/platform_error.h"
#include "serial/line_device.h"
#include "serial/uucp_lock.h"

namespace zl {

class TtyDevice final : public LineDevice {
 public:
  // Bytes the send queue holds at most, on top of the kernel's own buffer.
  static constexpr std::size_t kQueueLimit = 4096;

  // Opens the device of spec.port ("/dev/pts/3:") with the speed and framing
  // asked for, DTR and (unless option RS) RTS raised. A missing, locked or busy
  // device, or a path that is not a tty, throws PlatformError 68.
  explicit TtyDevice(const OpenSpec& spec,
                     const std::string& lockDirectory = UucpLock::kDefaultDirectory);
  // Drops DTR and RTS, ends a break, restores the settings found at open.
  ~TtyDevice() override;
  TtyDevice(const TtyDevice&) = delete;
  TtyDevice& operator=(const TtyDevice&) = delete;

  void configure(const LineConfig& config) override;
  // The modem lines are read once for each read that brings bytes. After a
  // read that came up short (the kernel had no more) the device is read
  // again only once a poll has seen input: asking at every character would
  // cost a failing read() each.
  LineRead readSome(std::uint8_t* buf, std::size_t max) override;
  std::size_t write(const std::uint8_t* data, std::size_t n) override;
  // A device without modem control lines (a pseudo-terminal) has them all up;
  // once it has said so, it is not asked again.
  ModemLines modemLines() override;
  void setDtr(bool on) override;
  void setRts(bool on) override;
  void setBreak(bool on) override;
  bool transmitterIdle() override;
  // After a hang-up: a read found the end of the line, or the device
  // answered EIO, ENXIO or ENODEV.
  bool gone() const override { return gone_; }

  void preparePoll(PollSet& set) override;
  void afterPoll(const PollSet& set) override;
  unsigned readyInput() const override;

  // The device opened, links resolved.
  const std::string& path() const { return path_; }

 private:
  struct Descriptor {
    explicit Descriptor(int f) : fd(f) {}
    ~Descriptor();
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int fd;
  };
  // Puts the settings found at open back.
  struct SettingsRestore {
    explicit SettingsRestore(const Descriptor& d);
    ~SettingsRestore();
    SettingsRestore(const SettingsRestore&) = delete;
    SettingsRestore& operator=(const SettingsRestore&) = delete;
    int fd;
    termios saved{};
  };

  void setModemLine(int bit, bool on);
  // Writes what the queue holds until the device takes no more.
  void flush();
  void reportFailure();
  // Throws for errno; an errno of a hang-up marks the device gone.
  [[noreturn]] void fail(ErrorCode code, const std::string& what);

  std::string path_;
  bool parityCheck_;
  bool noModemControl_ = false;
  bool gone_ = false;
  ModemLines lines_;          // as read with the last bytes
  bool mayHaveInput_ = true;  // no read has come up short since a poll saw input
  OutputQueue queue_;
  int pollIndex_ = -1;
  std::optional<PlatformError> failure_;  // found while polled
  UucpLock lock_;
  Descriptor device_;
  SettingsRestore restore_;
};

}  // namespace zl
