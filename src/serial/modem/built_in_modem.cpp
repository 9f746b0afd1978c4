/*
 * Acts as a Hayes modem whose calls are network connections. mode_ decides what a byte from the
 * program means: in Online it goes to the call, in Dialing it aborts the dial, otherwise it feeds
 * the command line editor. What the program is to read, echo, results and remote data alike,
 * passes through the one queue toProgram_, which keeps their order and paces them. Timed and
 * network events move on in afterPoll(), which relies on preparePoll() having registered the
 * sockets and wake-up times first.
 */
#include "serial/modem/built_in_modem.h"

#include <algorithm>

#include "platform/platform_error.h"
#include "serial/modem/at_command.h"
#include "serial/modem/phone_book.h"

namespace zl {

BuiltInModem::BuiltInModem(const Clock& clock, Connector& connector, std::string phoneBookDir)
    : clock_(clock), connector_(connector), phoneBookDir_(std::move(phoneBookDir)) {}

void BuiltInModem::attach(const LineConfig& line) {
  if (attached_) throw PlatformError(ErrorCode::DeviceUnavailable, "built-in modem already open");
  // Done before attached_ is set: settings that throw leave the modem free to be attached again.
  configure(line);
  attached_ = true;
  dtr_ = true;
  updateListener();
}

void BuiltInModem::detach() {
  setDtr(false);
  attached_ = false;
}

void BuiltInModem::configure(const LineConfig& line) {
  if (line.baud <= 0 || line.dataBits < 5 || line.dataBits > 8 || line.stopBits < 1 ||
      line.stopBits > 2)
    throw PlatformError(ErrorCode::BadFileName, "built-in modem: unsupported line settings");
  line_ = line;
  applyRate();
}

void BuiltInModem::applyRate() {
  // A start bit, the data bits, an optional parity bit and the stop bits: 8N1 takes 10, so 9600
  // baud gives 960 bytes a second. The floor of 1 keeps a very low rate from becoming 0, the value
  // passed when rate emulation is off.
  long bitsPerByte = 1 + line_.dataBits + (line_.parity == 'N' ? 0 : 1) + line_.stopBits;
  toProgram_.setBytesPerSecond(settings_.rateEmulation ? std::max(1L, line_.baud / bitsPerByte)
                                                       : 0);
}

std::uint8_t BuiltInModem::dataMask() const {
  return static_cast<std::uint8_t>((1u << line_.dataBits) - 1);
}

LineRead BuiltInModem::readSome(std::uint8_t* buf, std::size_t max) {
  // The port asks at every character while its buffer is low: an empty
  // queue answers without a clock reading.
  if (toProgram_.size() == 0) return {0, carrier()};
  LineRead got = toProgram_.pop(buf, max, clock_.monotonic());
  // Bytes may be queued but not yet due at the emulated rate; the carrier reported is then the
  // present one.
  if (got.count == 0) got.carrier = carrier();
  return got;
}

unsigned BuiltInModem::readyInput() const {
  unsigned ready = toProgram_.ready(clock_.monotonic()) ? unsigned{kLineInput} : 0u;
  // Command bytes are accepted at once, so the call's send room matters in Online alone, the mode
  // in which call_ is set.
  if (mode_ != Mode::Online || call_->room() > 0) ready |= kLineRoom;
  return ready;
}

ModemLines BuiltInModem::modemLines() const {
  return ModemLines{true, true, carrier(), mode_ == Mode::Ringing};
}

bool BuiltInModem::transmitterIdle() const {
  return !call_ || call_->unsent() == 0;
}

void BuiltInModem::setDtr(bool on) {
  // Acts on the falling edge, so dropping DTR twice hangs up once.
  if (dtr_ && !on) hangUpQuietly();
  dtr_ = on;
}

void BuiltInModem::setBreak(bool on) {
  // One break signal per break, sent as it begins; a call without telnet has no way to carry it.
  if (on && !breakOn_ && mode_ == Mode::Online && telnet_) call_->send(TelnetCodec::breakSignal());
  breakOn_ = on;
}

// DTR drop: the call and a ringing caller end without a result, and what
// was not read is gone with the port.
void BuiltInModem::hangUpQuietly() {
  call_.reset();
  caller_.reset();
  telnet_.reset();
  callEmulation_.reset();
  mode_ = Mode::Idle;
  settings_.s[kRingCount] = 0;
  editor_.clear();
  toProgram_.clear();
}

void BuiltInModem::say(std::string_view text) {
  // Text is tagged with the carrier of this moment, so what was queued before a call ended keeps
  // the carrier it came with.
  toProgram_.push(text, carrier(), clock_.monotonic());
}

std::size_t BuiltInModem::write(const std::uint8_t* data, std::size_t n) {
  // With DTR down the bytes count as taken and are discarded; returning 0 would tell the port that
  // the queue is full.
  if (!dtr_) return n;
  Duration now = clock_.monotonic();
  // Comes before the new bytes are looked at: if the guard time has already run out, they belong
  // to the command line and not to the host.
  checkEscape(now);
  for (std::size_t i = 0; i < n; ++i) {
    // The mode is tested again for each byte because a byte can change it: after the CR of "ATO"
    // the rest of the same block goes to the call. The count returned includes the bytes used
    // before that.
    if (mode_ == Mode::Online) return i + sendData(data + i, n - i, now);
    if (mode_ == Mode::Dialing) {
      failCall(ResultCode::NoCarrier);  // a key aborts the dial and is used up
      continue;
    }
    commandByte(data[i]);
  }
  return n;
}

// A complete escape whose closing guard time has passed: command mode, the
// call stays up.
void BuiltInModem::checkEscape(Duration now) {
  // Called from write() and from afterPoll(), so the escape takes effect even if the program sends
  // nothing more.
  if (mode_ != Mode::Online || !escape_.due(now)) return;
  mode_ = Mode::OnlineCommand;
  escape_.reset(now);
  result(ResultCode::Ok);
}

std::size_t BuiltInModem::sendData(const std::uint8_t* data, std::size_t n, Duration now) {
  // Cut to the send room before the escape detector sees the data; bytes refused now are offered
  // again later and must not be counted twice.
  n = std::min(n, call_->room());
  if (n == 0) return 0;
  std::string bytes(reinterpret_cast<const char*>(data), n);
  // Masked before telnet encoding, which needs all eight bits for its own codes.
  for (char& c : bytes) c = static_cast<char>(c & dataMask());
  auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
  // The guard time register counts in 20 ms steps: 50 means one second.
  escape_.onData(p, n, now, settings_.s[kEscapeChar],
                 std::chrono::milliseconds(20) * settings_.s[kGuardTime]);
  if (telnet_) {
    std::string encoded;
    telnet_->encode(p, n, encoded);
    call_->send(encoded);
  } else {
    call_->send(bytes);
  }
  return n;
}

void BuiltInModem::commandByte(std::uint8_t byte) {
  std::string echo;
  std::optional<AtLine> line = editor_.feed(byte, settings_, echo);
  // The echo is queued before the line runs, so it precedes the response.
  say(echo);
  if (line) runLine(*line);
}

void BuiltInModem::runLine(const AtLine& line) {
  if (line.tooLong) {
    result(ResultCode::Error);
    return;
  }
  // Kept to tell whether this line changed the listening settings and to put them back if the new
  // address fails.
  const ModemSettings before = settings_;
  AtOutcome out = executeAtLine(line.body, settings_, listenStatus());
  say(out.text);
  // Hanging up comes before the action: "ATH DT host" typed during a held call leaves
  // OnlineCommand first, where dial() would answer ERROR.
  if (out.hangUp) dropCall();
  // The line may have switched rate emulation on or off.
  applyRate();
  bool listenChanged = before.wantsListener() != settings_.wantsListener() ||
                       before.listenAddress() != settings_.listenAddress();
  // A listener that fails without a change on this line does not spoil the line; opening it is
  // simply tried again here after each one.
  if (!updateListener() && listenChanged) {
    // The address cannot be listened on: the answering settings stay as they were.
    settings_.s[kAutoAnswerRings] = before.s[kAutoAnswerRings];
    settings_.listenAt = before.listenAt;
    updateListener();
    result(ResultCode::Error);
    return;
  }
  Duration now = clock_.monotonic();
  switch (out.then) {
    case AtOutcome::Then::Result:
      result(out.result);
      break;
    case AtOutcome::Then::Dial:
      dial(out.dialString);
      break;
    case AtOutcome::Then::Answer:
      if (mode_ == Mode::Ringing)
        answer(now);
      else
        result(ResultCode::NoCarrier);
      break;
    case AtOutcome::Then::Online:
      if (mode_ == Mode::OnlineCommand) {
        mode_ = Mode::Online;
        escape_.reset(now);
        result(ResultCode::Connect);
      } else {
        result(ResultCode::NoCarrier);
      }
      break;
  }
}

// Ends a call that is up or being dialed; a ringing caller keeps ringing.
void BuiltInModem::dropCall() {
  call_.reset();
  telnet_.reset();
  callEmulation_.reset();
  if (mode_ != Mode::Ringing) mode_ = Mode::Idle;
}

void BuiltInModem::failCall(ResultCode code) {
  // The call is gone before the result is queued, so the result carries the carrier as it is
  // afterwards.
  dropCall();
  result(code);
}

void BuiltInModem::dial(const std::string& dialString) {
  // A call is still held here; it must be hung up before another can be dialed.
  if (mode_ == Mode::OnlineCommand) {
    result(ResultCode::Error);
    return;
  }
  std::optional<HostPort> target;
  // Cleared so that an emulation from an earlier entry does not reach a host dialed by address.
  callEmulation_.reset();
  if (isPhoneNumber(dialString)) {
    std::string dir = phoneBookDir_.empty() ? "" : phoneBookDir_ + "/";
    // The book is loaded anew for each number dialed, so edits to it count from the next dial.
    std::optional<PhoneBookEntry> entry =
        PhoneBook::load(dir + std::string(kPhoneBookName)).find(dialString);
    if (!entry) {
      result(ResultCode::NoCarrier);
      return;
    }
    target = entry->target;
    callEmulation_ = entry->emulation;
  } else {
    target = parseHostPort(dialString, 23);
    if (!target || target->port == 0) {
      result(ResultCode::Error);
      return;
    }
  }
  // Dialing out gives up a caller that is still ringing.
  caller_.reset();
  // ByPort speaks telnet at once on port 23. On port 2323, say, it starts plain and lets the first
  // received byte decide.
  dialTelnet_ = settings_.telnet == TelnetUse::Telnet ||
                (settings_.telnet == TelnetUse::ByPort && target->port == 23);
  detectTelnet_ = settings_.telnet == TelnetUse::ByPort && !dialTelnet_;
  call_ = connector_.connect(*target);
  mode_ = Mode::Dialing;
  Duration now = clock_.monotonic();
  dialDeadline_ = now + std::chrono::seconds(settings_.s[kCarrierWait]);
  // The connection may already have opened or failed; otherwise afterPoll() repeats this check
  // until the deadline.
  checkDial(now);
}

void BuiltInModem::checkDial(Duration now) {
  switch (call_->state()) {
    case Connection::State::Connecting:
      if (now >= dialDeadline_) failCall(ResultCode::NoAnswer);
      break;
    case Connection::State::Open:
      connected(dialTelnet_, now);
      break;
    case Connection::State::Refused:
      failCall(ResultCode::Busy);
      break;
    case Connection::State::TimedOut:
      failCall(ResultCode::NoAnswer);
      break;
    case Connection::State::NoNetwork:
      failCall(ResultCode::NoDialtone);
      break;
    case Connection::State::Unreachable:
    case Connection::State::Closed:
      failCall(ResultCode::NoCarrier);
      break;
  }
}

void BuiltInModem::connected(bool telnet, Duration now) {
  mode_ = Mode::Online;
  settings_.s[kRingCount] = 0;
  // Forgets escape characters and timing left from before this call.
  escape_.reset(now);
  if (telnet) startTelnet();
  result(ResultCode::Connect);
}

void BuiltInModem::startTelnet() {
  // A number whose phone book entry names an emulation: the host learns
  // its terminal type from the start, before the program reads CONNECT.
  telnet_.emplace(callEmulation_ ? std::string(terminalTypeOf(*callEmulation_)) : terminalType_);
  call_->send(telnet_->start());
}

void BuiltInModem::setTerminalType(std::string type) {
  // Tells a session in progress and keeps the type for later ones.
  if (telnet_) telnet_->setTerminalType(type);
  terminalType_ = std::move(type);
}

// One call at a time: a caller while the modem is busy is hung up at once.
void BuiltInModem::incoming(std::unique_ptr<Connection> caller, Duration now) {
  if (mode_ != Mode::Idle) return;
  caller_ = std::move(caller);
  mode_ = Mode::Ringing;
  // Due at once: the first RING comes in the same afterPoll() that accepted the caller.
  nextRing_ = now;
}

void BuiltInModem::serviceRinging(Duration now) {
  if (caller_->peerHungUp() || caller_->state() != Connection::State::Open) {
    caller_.reset();
    mode_ = Mode::Idle;
    settings_.s[kRingCount] = 0;
    return;
  }
  if (now < nextRing_) return;
  nextRing_ = now + kRingInterval;
  // The count goes up before the comparison, so a setting of 2 answers right after the second
  // RING; 0 leaves answering to ATA.
  std::uint8_t rings = ++settings_.s[kRingCount];
  result(ResultCode::Ring);
  std::uint8_t answerAfter = settings_.s[kAutoAnswerRings];
  if (answerAfter > 0 && rings >= answerAfter) answer(now);
}

void BuiltInModem::answer(Duration now) {
  call_ = std::move(caller_);
  // A caller that starts with IAC is a telnet client, as a host would be.
  detectTelnet_ = settings_.telnet == TelnetUse::ByPort;
  connected(settings_.telnet == TelnetUse::Telnet, now);
}

void BuiltInModem::receiveRemote() {
  std::uint8_t buf[1024];
  // Reading stops at kReceiveRoom and the rest stays with the connection, which is how a slow
  // program holds the far end back.
  while (toProgram_.size() < kReceiveRoom) {
    std::size_t n = call_->receive(buf, std::min(sizeof buf, kReceiveRoom - toProgram_.size()));
    if (n == 0) break;
    // A host on another port that starts with IAC speaks telnet.
    if (detectTelnet_ && buf[0] == TelnetCodec::kIac) startTelnet();
    detectTelnet_ = false;
    std::string data;
    if (telnet_) {
      std::string reply;
      telnet_->decode(buf, n, data, reply);
      if (!reply.empty()) call_->send(reply);
    } else {
      data.assign(reinterpret_cast<const char*>(buf), n);
    }
    // Masked after decoding: with 7 data bits an IAC, 0xFF, would turn into 0x7F and go
    // unrecognized.
    for (char& c : data) c = static_cast<char>(c & dataMask());
    say(data);
  }
}

bool BuiltInModem::updateListener() {
  if (!settings_.wantsListener()) {
    listener_.reset();
    return true;
  }
  const HostPort& want = settings_.listenAddress();
  // Compared with the address asked for, not the one the listener reports. An unchanged wish keeps
  // the open listener.
  if (listener_ && listenerAsked_ == want) return true;
  // The old listener closes first, so the new one can take the same port on another host address.
  // If opening fails, none is left.
  listener_.reset();
  try {
    listener_ = connector_.listen(want);
    listenerAsked_ = want;
    return true;
  } catch (const PlatformError&) {
    return false;
  }
}

std::optional<HostPort> BuiltInModem::listeningAt() const {
  if (!listener_) return std::nullopt;
  return listener_->address();
}

std::string BuiltInModem::listenStatus() const {
  if (listener_) return hostPortText(listener_->address());
  return hostPortText(settings_.listenAddress()) + " (not listening)";
}

std::string BuiltInModem::describe(std::string_view portName) const {
  return std::string(portName) + " is the built-in modem.  Call a host: ATDT host:port\n" +
         "With ATS0=1 it answers calls on " + hostPortText(settings_.listenAddress()) + ".";
}

void BuiltInModem::preparePoll(PollSet& set) {
  if (!attached_) return;
  if (listener_ && dtr_) listener_->preparePoll(set);
  // Input is watched for only when receiveRemote() could take it; otherwise waiting data would
  // keep waking the poll to no effect.
  if (call_) call_->preparePoll(set, mode_ == Mode::Online && toProgram_.size() < kReceiveRoom);
  if (caller_) caller_->preparePoll(set, false);
  // These times have no socket event behind them: without the wake-ups, NO ANSWER, the next RING,
  // the escape's OK and paced bytes would wait for some unrelated event.
  if (mode_ == Mode::Dialing) set.wakeAt(dialDeadline_);
  if (mode_ == Mode::Ringing) set.wakeAt(nextRing_);
  if (auto when = escape_.deadline(); when && mode_ == Mode::Online) set.wakeAt(*when);
  if (auto when = toProgram_.nextDue()) set.wakeAt(*when);
}

void BuiltInModem::afterPoll(const PollSet& set) {
  if (!attached_) return;
  Duration now = clock_.monotonic();
  // The connections take in the poll's findings before the switch below judges their state.
  if (call_) call_->afterPoll(set);
  if (caller_) caller_->afterPoll(set);
  if (listener_ && dtr_) {
    listener_->afterPoll(set);
    while (auto c = listener_->accept()) incoming(std::move(c), now);
  }
  switch (mode_) {
    case Mode::Idle:
      break;
    case Mode::Dialing:
      checkDial(now);
      break;
    case Mode::Ringing:
      serviceRinging(now);
      break;
    case Mode::Online:
      receiveRemote();
      // Paced, the far end's sockets may hold far more than the line could
      // have carried before it hung up: what the modem holds still comes,
      // then NO CARRIER, as from a modem whose line has gone. Unpaced,
      // everything sent is read first, which takes no time.
      if (call_->state() == Connection::State::Closed ||
          (settings_.rateEmulation && call_->peerHungUp()))
        failCall(ResultCode::NoCarrier);
      else
        checkEscape(now);
      break;
    case Mode::OnlineCommand:
      // Nothing is read from the call in this mode; data waits in the connection until ATO, and is
      // dropped with it if the far end hangs up first.
      if (call_->peerHungUp() || call_->state() == Connection::State::Closed)
        failCall(ResultCode::NoCarrier);
      break;
  }
}

}  // namespace zl
