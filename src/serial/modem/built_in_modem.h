#pragma once
// ZEPH-LINK's own Hayes-command modem: AT commands in command mode, TCP calls
// in data mode. It outlives the port: closing the port (DTR drop) ends the
// call but keeps the settings, and the next open finds it on hook in command
// mode. The port talks to it through a ModemDevice.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/emulation.h"
#include "platform/clock.h"
#include "serial/line_device.h"
#include "serial/modem/at_line_editor.h"
#include "serial/modem/connection.h"
#include "serial/modem/escape_detector.h"
#include "serial/modem/modem_settings.h"
#include "serial/modem/receive_queue.h"
#include "serial/modem/result_code.h"
#include "serial/modem/telnet_codec.h"

namespace zl {

class BuiltInModem {
 public:
  // Bytes from the remote held for the program at most.
  static constexpr std::size_t kReceiveRoom = 4096;
  // Time between two RING results of an incoming call.
  static constexpr Duration kRingInterval = std::chrono::seconds(2);

  // The phone book is read from `phoneBookDir` at each dial of a number.
  BuiltInModem(const Clock& clock, Connector& connector, std::string phoneBookDir);
  BuiltInModem(const BuiltInModem&) = delete;
  BuiltInModem& operator=(const BuiltInModem&) = delete;

  // A port opens at `line` (DTR raised); a second open throws PlatformError
  // 68, unsupported line settings 64.
  void attach(const LineConfig& line);
  // The port closes: DTR drops and any call ends.
  void detach();

  void configure(const LineConfig& line);
  // Each byte comes with the carrier in force when the modem produced it:
  // CONNECT and the data after it with the carrier, NO CARRIER without.
  LineRead readSome(std::uint8_t* buf, std::size_t max);
  // Takes command bytes at once and data as the call's send queue has room.
  std::size_t write(const std::uint8_t* data, std::size_t n);
  ModemLines modemLines() const;
  void setDtr(bool on);
  // The start of a break reaches a telnet remote as IAC BREAK.
  void setBreak(bool on);
  bool transmitterIdle() const;
  void preparePoll(PollSet& set);
  void afterPoll(const PollSet& set);
  unsigned readyInput() const;

  // The terminal type a telnet host is told (TTYPE), now and on later calls.
  void setTerminalType(std::string type);
  // The emulation the phone book names for the number of the call being
  // dialed or up; nothing for other calls.
  std::optional<Emulation> callEmulation() const { return callEmulation_; }

  const ModemSettings& settings() const { return settings_; }
  // Where the modem listens for callers now, if it does.
  std::optional<HostPort> listeningAt() const;
  // One line for the start-up banner.
  std::string describe(std::string_view portName) const;

 private:
  enum class Mode { Idle, Dialing, Ringing, Online, OnlineCommand };

  void commandByte(std::uint8_t byte);
  void runLine(const AtLine& line);
  void dial(const std::string& dialString);
  void checkDial(Duration now);
  void incoming(std::unique_ptr<Connection> caller, Duration now);
  void serviceRinging(Duration now);
  void answer(Duration now);
  void connected(bool telnet, Duration now);
  void startTelnet();
  void receiveRemote();
  void checkEscape(Duration now);
  // Sends what of the data the call has room for; returns the count.
  std::size_t sendData(const std::uint8_t* data, std::size_t n, Duration now);
  bool carrier() const { return mode_ == Mode::Online || mode_ == Mode::OnlineCommand; }
  void failCall(ResultCode code);
  void dropCall();
  void hangUpQuietly();
  bool updateListener();
  void applyRate();
  std::string listenStatus() const;
  std::uint8_t dataMask() const;
  void say(std::string_view text);
  void result(ResultCode code) { say(resultText(code, settings_, line_.baud)); }

  const Clock& clock_;
  Connector& connector_;
  std::string phoneBookDir_;

  ModemSettings settings_;
  LineConfig line_;
  bool attached_ = false;
  bool dtr_ = false;
  bool breakOn_ = false;
  Mode mode_ = Mode::Idle;

  AtLineEditor editor_;
  EscapeDetector escape_;
  ReceiveQueue toProgram_;

  std::unique_ptr<Connection> call_;
  std::optional<TelnetCodec> telnet_;
  bool dialTelnet_ = false;
  bool detectTelnet_ = false;  // the call turns to telnet when the far end starts with IAC
  std::string terminalType_{TelnetCodec::kDefaultTerminalType};
  std::optional<Emulation> callEmulation_;
  Duration dialDeadline_{};

  std::unique_ptr<Listener> listener_;
  HostPort listenerAsked_;
  std::unique_ptr<Connection> caller_;  // ringing
  Duration nextRing_{};
};

}  // namespace zl
