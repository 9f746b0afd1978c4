#pragma once
// The port's view of the built-in modem: a LineDevice bound to the
// BuiltInModem. Opening it raises DTR; destroying it drops DTR, which ends
// any call.

#include <memory>
#include <string>

#include "serial/line_device.h"
#include "serial/modem/built_in_modem.h"

namespace zl {

class ModemDevice final : public LineDevice {
 public:
  ModemDevice(BuiltInModem& modem, const LineConfig& line);
  ~ModemDevice() override;
  ModemDevice(const ModemDevice&) = delete;
  ModemDevice& operator=(const ModemDevice&) = delete;

  void configure(const LineConfig& config) override { modem_.configure(config); }
  LineRead readSome(std::uint8_t* buf, std::size_t max) override {
    return modem_.readSome(buf, max);
  }
  std::size_t write(const std::uint8_t* data, std::size_t n) override {
    return modem_.write(data, n);
  }
  ModemLines modemLines() override { return modem_.modemLines(); }
  void setDtr(bool on) override { modem_.setDtr(on); }
  void setRts(bool) override {}
  void setBreak(bool on) override { modem_.setBreak(on); }
  bool transmitterIdle() override { return modem_.transmitterIdle(); }
  bool holdsBackFarEnd() const override { return true; }
  void preparePoll(PollSet& set) override { modem_.preparePoll(set); }
  void afterPoll(const PollSet& set) override { modem_.afterPoll(set); }
  unsigned readyInput() const override { return modem_.readyInput(); }

 private:
  BuiltInModem& modem_;
};

// For the port opener: "COM1:" to "COM4:" open the built-in modem at the
// speed and framing of the open string.
std::unique_ptr<LineDevice> openBuiltInModem(BuiltInModem& modem, const OpenSpec& spec);

}  // namespace zl
