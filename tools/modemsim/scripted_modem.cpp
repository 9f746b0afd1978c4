/*
 * Plays a modem as a state machine over four modes. fromLine() sends each byte where the mode
 * says: to the command editor and runLine(), to the remote, or to abort a dial. dial() picks the
 * next scripted answer, and advance() plays it once its time has come. Replies are queued in
 * toLine_ with a due time until takeLine() collects them. Handlers of outside events set now_
 * first, because the helpers stamp their output with it; the caller uses nextDue() to know when to
 * come back.
 */
#include "modemsim/scripted_modem.h"

#include <utility>

#include "serial/modem/at_command.h"
#include "serial/modem/result_code.h"

namespace zl::modemsim {

namespace {
constexpr Duration kGuardUnit = std::chrono::milliseconds(20);  // S12 counts fiftieths
}

ScriptedModem::ScriptedModem(Script script, RelayLink& relay)
    : script_(std::move(script)), relay_(relay) {}

void ScriptedModem::fromLine(std::string_view bytes, Duration now) {
  // What fell due before these bytes has to happen first: an answer due by now opens the call, and
  // the bytes then go to the remote instead of aborting the dial.
  advance(now);
  std::size_t i = 0;
  while (i < bytes.size()) {
    // The mode is looked up again on each pass because a byte can change it: what follows a
    // completed escape in the same write is read as commands.
    switch (mode_) {
      case Mode::Dialing:
        // Any character aborts a dial, as on a Hayes modem, and is used up.
        endDial(ResultCode::NoCarrier, "aborted by a character");
        ++i;
        break;
      case Mode::Online:
        i += onlineBytes(bytes.substr(i));
        break;
      case Mode::Command:
      case Mode::OnlineCommand:
        commandByte(static_cast<std::uint8_t>(bytes[i++]));
        break;
    }
  }
}

void ScriptedModem::lineDropped(Duration now) {
  now_ = now;
  // Logged before endCall(), which sets the mode the text depends on.
  note(mode_ == Mode::Command ? "line closed" : "line closed: the call ends");
  endCall();
  answerAt_.reset();
  carrierDeadline_.reset();
  editor_.clear();
  toLine_.clear();
}

void ScriptedModem::fromRelay(std::string_view bytes, Duration now) {
  advance(now);
  // Bytes of the remote that arrive in online command mode are dropped, not kept for the return to
  // the call.
  if (mode_ == Mode::Online) say(bytes, now_);
}

void ScriptedModem::relayClosed(Duration now) {
  advance(now);
  // After a hang-up from this side relayOpen_ is already false, so the program gets no second NO
  // CARRIER.
  if (!relayOpen_) return;
  relayOpen_ = false;
  note("the remote hung up");
  mode_ = Mode::Command;
  sayResult(ResultCode::NoCarrier);
}

void ScriptedModem::advance(Duration now) {
  now_ = now;
  if (mode_ == Mode::Dialing) {
    // The two due times are compared with each other, so a late call gives the same result. With
    // an answer after 60 s and S7 at 30, the dial fails even if advance() first runs at 70 s. On a
    // tie the answer wins.
    const bool answerFirst = answerAt_ && (!carrierDeadline_ || *answerAt_ <= *carrierDeadline_);
    if (answerFirst && now >= *answerAt_)
      answerDial();
    else if (carrierDeadline_ && now >= *carrierDeadline_)
      endDial(ResultCode::NoCarrier, "no carrier within S7");
  }
  if (mode_ == Mode::Online && escape_.due(now)) toOnlineCommand();
}

std::optional<Duration> ScriptedModem::nextDue() const {
  std::optional<Duration> due;
  auto consider = [&](std::optional<Duration> t) {
    if (t && (!due || *t < *due)) due = t;
  };
  // The front chunk is enough, since takeLine() stops at the first one that is not due.
  if (!toLine_.empty()) consider(toLine_.front().due);
  if (mode_ == Mode::Dialing) {
    consider(answerAt_);
    consider(carrierDeadline_);
  }
  if (mode_ == Mode::Online) consider(escape_.deadline());
  return due;
}

std::string ScriptedModem::takeLine(Duration now) {
  std::string out;
  // Chunks leave strictly in the order queued. With "split 6 200" a greeting stamped with the
  // present time still waits behind the second part of the result, 200 ms later.
  while (!toLine_.empty() && toLine_.front().due <= now) {
    out += toLine_.front().bytes;
    toLine_.pop_front();
  }
  return out;
}

std::string ScriptedModem::takeLog() {
  return std::exchange(log_, {});
}

void ScriptedModem::commandByte(std::uint8_t byte) {
  std::string echo;
  std::optional<AtLine> line = editor_.feed(byte, settings_, echo);
  // The echo is queued before the line runs, so it precedes the result.
  say(echo, now_);
  if (line) runLine(*line);
}

void ScriptedModem::runLine(const AtLine& line) {
  if (line.tooLong) {
    sayResult(ResultCode::Error);
    return;
  }
  AtOutcome out = executeAtLine(line.body, settings_, "not listening");
  say(out.text, now_);
  // Done before the switch, which must see the mode as it is after the hang-up.
  if (out.hangUp && mode_ == Mode::OnlineCommand) {
    note("hung up by command");
    endCall();
  }
  switch (out.then) {
    case AtOutcome::Then::Result:
      sayResult(out.result);
      break;
    case AtOutcome::Then::Dial:
      if (mode_ == Mode::OnlineCommand)
        sayResult(ResultCode::Error);
      else
        dial(out.dialString);
      break;
    case AtOutcome::Then::Answer:  // nobody ever calls in
      sayResult(ResultCode::NoCarrier);
      break;
    case AtOutcome::Then::Online:
      if (mode_ != Mode::OnlineCommand) {
        sayResult(ResultCode::NoCarrier);
        break;
      }
      mode_ = Mode::Online;
      escape_.reset(now_);
      escapeRun_ = 0;
      sayResult(ResultCode::Connect, call_.speed);
      break;
  }
}

void ScriptedModem::dial(const std::string& number) {
  call_ = script_.answers[nextAnswer_];
  note("dial \"" + number + "\": answer " + std::to_string(nextAnswer_ + 1));
  // The index stops at the last answer, which is then given for each further dial.
  if (nextAnswer_ + 1 < script_.answers.size()) ++nextAnswer_;
  mode_ = Mode::Dialing;
  answerAt_.reset();
  if (call_.kind != Answer::Kind::Silence) answerAt_ = now_ + call_.after;
  carrierDeadline_.reset();
  // With S7 at 0 there is no deadline, and a dial answered by silence lasts until a character or a
  // line drop ends it.
  if (settings_.s[kCarrierWait] > 0)
    carrierDeadline_ = now_ + std::chrono::seconds(settings_.s[kCarrierWait]);
  // An answer without delay is played at once, so bytes after the dial command in the same write
  // already meet the new mode.
  advance(now_);
}

void ScriptedModem::answerDial() {
  answerAt_.reset();
  carrierDeadline_.reset();
  // Command mode is the outcome unless a connection is made: a plain result and a refused relay
  // both return with it.
  mode_ = Mode::Command;
  if (call_.kind == Answer::Kind::Result) {
    sayAnswerText(resultText(call_.result, settings_, 0));
    return;
  }
  if (call_.remote == Answer::Remote::Relay) {
    if (!relay_.connect(call_.relayPort)) {
      note("the relay to port " + std::to_string(call_.relayPort) + " is refused");
      sayAnswerText(resultText(ResultCode::Busy, settings_, 0));
      return;
    }
    relayOpen_ = true;
  }
  mode_ = Mode::Online;
  escape_.reset(now_);
  escapeRun_ = 0;
  sayAnswerText(resultText(ResultCode::Connect, settings_, call_.speed));
  say(call_.greeting, now_);
}

void ScriptedModem::endDial(ResultCode code, const char* why) {
  note(std::string("dial ends: ") + why);
  answerAt_.reset();
  carrierDeadline_.reset();
  mode_ = Mode::Command;
  sayResult(code);
}

// Data for the remote, up to and with a complete escape when the guard time
// is 0 (then timing is not a factor). Returns the bytes taken.
std::size_t ScriptedModem::onlineBytes(std::string_view bytes) {
  const std::uint8_t escapeChar = settings_.s[kEscapeChar];
  const int guard = settings_.s[kGuardTime];
  std::size_t n = 0;
  bool escaped = false;
  while (n < bytes.size() && !escaped) {
    const auto byte = static_cast<std::uint8_t>(bytes[n++]);
    if (guard > 0) {
      // The detector works by time: S12 at 50 gives a guard of 50 * 20 ms = 1 s. advance() asks it
      // whether the escape is complete.
      escape_.onData(&byte, 1, now_, escapeChar, kGuardUnit * guard);
    } else {
      // The count is a member, so an escape split over several writes still adds up. Another byte
      // sets it back to 0, and an escape character above 127 turns the escape off.
      escapeRun_ = escapeChar <= 127 && byte == escapeChar ? escapeRun_ + 1 : 0;
      escaped = escapeRun_ == 3;
    }
  }
  // The escape characters are part of the data and reach the remote too.
  const std::string_view data = bytes.substr(0, n);
  if (relayOpen_)
    relay_.send(data);
  else
    say(data, now_);
  if (escaped) toOnlineCommand();
  return n;
}

void ScriptedModem::toOnlineCommand() {
  mode_ = Mode::OnlineCommand;
  escape_.reset(now_);
  escapeRun_ = 0;
  sayResult(ResultCode::Ok);
}

void ScriptedModem::endCall() {
  if (relayOpen_) relay_.hangUp();
  relayOpen_ = false;
  mode_ = Mode::Command;
}

void ScriptedModem::say(std::string_view text, Duration at) {
  if (!text.empty()) toLine_.push_back({at, std::string(text)});
}

void ScriptedModem::sayResult(ResultCode code, long speed) {
  say(resultText(code, settings_, speed), now_);
}

void ScriptedModem::sayAnswerText(const std::string& text) {
  // A split at or beyond the end of the text would leave an empty second part, so the text goes
  // out whole.
  if (call_.splitAt == 0 || call_.splitAt >= text.size()) {
    say(text, now_);
    return;
  }
  say(text.substr(0, call_.splitAt), now_);
  say(text.substr(call_.splitAt), now_ + call_.splitPause);
}

}  // namespace zl::modemsim
