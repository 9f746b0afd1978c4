#pragma once
// A Hayes modem whose calls are played from a script: AT commands in command
// mode (echo, OK, ATZ, ATH, S-registers), dials answered as the script says,
// the "+++" escape with guard time, and a DTR drop that ends a call. It does
// no I/O and reads no clock: the caller hands it the bytes and the time, takes
// what it has for the line, and connects the remote of a call for it.

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "modemsim/script.h"
#include "platform/clock.h"
#include "serial/modem/at_line_editor.h"
#include "serial/modem/escape_detector.h"
#include "serial/modem/modem_settings.h"

namespace zl::modemsim {

// The far end of a relayed call.
class RelayLink {
 public:
  virtual ~RelayLink() = default;
  // Connects to 127.0.0.1:port; false when refused.
  virtual bool connect(int port) = 0;
  virtual void send(std::string_view bytes) = 0;
  virtual void hangUp() = 0;
};

class ScriptedModem {
 public:
  ScriptedModem(Script script, RelayLink& relay);

  // Bytes the program wrote to the line at `now`.
  void fromLine(std::string_view bytes, Duration now);
  // The program closed the line (DTR dropped): a call ends without a result,
  // what was not yet sent is gone, the settings stay.
  void lineDropped(Duration now);
  // Bytes of the relayed remote, and its hang-up.
  void fromRelay(std::string_view bytes, Duration now);
  void relayClosed(Duration now);
  // Runs what is due by `now`: answers, the escape, the end of the S7 wait.
  void advance(Duration now);
  // When advance() or takeLine() has something to do next.
  std::optional<Duration> nextDue() const;
  // The bytes for the line that are due by `now`, oldest first.
  std::string takeLine(Duration now);
  // What happened since the last call, one line each (dials and hang-ups).
  std::string takeLog();

 private:
  enum class Mode { Command, Dialing, Online, OnlineCommand };

  void commandByte(std::uint8_t byte);
  void runLine(const AtLine& line);
  void dial(const std::string& number);
  void answerDial();
  void endDial(ResultCode code, const char* why);
  std::size_t onlineBytes(std::string_view bytes);
  void toOnlineCommand();
  void endCall();
  void say(std::string_view text, Duration at);
  void sayResult(ResultCode code, long speed = 0);
  // A result of the call's answer, in two writes when the script splits it.
  void sayAnswerText(const std::string& text);
  void note(const std::string& line) { log_ += line + "\n"; }

  Script script_;
  std::size_t nextAnswer_ = 0;
  RelayLink& relay_;

  ModemSettings settings_;
  AtLineEditor editor_;
  EscapeDetector escape_;
  int escapeRun_ = 0;  // escape characters in a row while S12 is 0
  Mode mode_ = Mode::Command;
  Answer call_;  // the answer of the dial or the call in progress
  bool relayOpen_ = false;
  Duration now_{};  // of the call being handled
  std::optional<Duration> answerAt_;
  std::optional<Duration> carrierDeadline_;

  struct Chunk {
    Duration due;
    std::string bytes;
  };
  std::deque<Chunk> toLine_;
  std::string log_;
};

}  // namespace zl::modemsim
