#include "transfer/xmodem_send.h"

#include <optional>

#include "console/cp437.h"
#include "console/number_text.h"
#include "session/core/error_handler.h"
#include "session/core/session.h"
#include "transfer/xmodem_cycle.h"
#include "transfer/xmodem_frame.h"

namespace zl {

namespace {

constexpr int kMaxRetries = 22;

void cancelByReceiver(Session& s) {
  s.state.key = {};
  s.con.writeLine();
  s.con.writeLine(cp("═══ Cancelled by Receiver"));
  s.transmitChannel.reset();
}

class Sender {
 public:
  explicit Sender(Session& s) : s_(s), st_(s.state) {}
  // Whether the receiver verified the whole file; false when either side
  // cancelled.
  bool run();

 private:
  enum class Step {
    Setup,
    Holding,
    StartWait,
    Send,
    ReplyWait,
    KeepWaiting,
    EndMarker,
    EndMarkerAgain,
    Repeat
  };
  // Each step gives the next one, or nothing once the send has ended
  // (verified_ then says how).
  using After = std::optional<Step>;
  After step(Step at);
  After startWait();
  After send();
  After replyWait(bool restart);
  After endMarker(Step then);
  After repeat();
  After verified();
  After cancelled(void (*cancel)(Session&));
  void buildFrame();

  Session& s_;
  SessionState& st_;
  // The characters last read: a silent cycle answers as they did.
  std::string r_;
  bool verified_ = false;
};

bool Sender::run() {
  After at = Step::Setup;
  while (at) {
    try {
      at = step(*at);
    } catch (const PlatformError& e) {
      resumeHere(s_, e, Location::XmodemSend);
      at = Step::StartWait;
    }
  }
  return verified_;
}

Sender::After Sender::step(Step at) {
  switch (at) {
    case Step::Setup:
      s_.con.writeLine();
      st_.blockIndex = 0;
      st_.bytePosition = 0;
      st_.retryCount = 0;
      st_.lastBlockSent = false;
      st_.endMarkerSent = false;
      buildFrame();
      return Step::Holding;
    case Step::Holding:
      s_.con.writeLine(cp("═══ Holding for Start ═══"));
      s_.serial.drain();
      st_.commandKeyPending = false;
      st_.nakCycles = 0;
      startCycle(s_);
      return Step::StartWait;
    case Step::StartWait:
      return startWait();
    case Step::Send:
      return send();
    case Step::ReplyWait:
      return replyWait(true);
    case Step::KeepWaiting:
      return replyWait(false);
    case Step::EndMarker:
      return endMarker(Step::ReplyWait);
    case Step::EndMarkerAgain:
      return endMarker(Step::KeepWaiting);
    case Step::Repeat:
      return repeat();
  }
  return std::nullopt;
}

Sender::After Sender::verified() {
  s_.transmitChannel.reset();
  verified_ = true;
  return std::nullopt;
}

Sender::After Sender::cancelled(void (*cancel)(Session&)) {
  cancel(s_);
  return std::nullopt;
}

void Sender::buildFrame() {
  ++st_.blockIndex;
  st_.bytePosition += kXmodemBlockSize;
  std::string data = s_.transmitChannel->readRecord(st_.blockIndex, kXmodemBlockSize);
  if (st_.bytePosition > st_.fileLength)
    data.resize(static_cast<std::size_t>(st_.fileLength + kXmodemBlockSize - st_.bytePosition));
  st_.frameNumber = static_cast<int>(st_.blockIndex & 0xFF);
  st_.nextFrame = buildXmodemFrame(static_cast<int>(st_.blockIndex), data);
}

Sender::After Sender::startWait() {
  for (;;) {
    if (s_.serial.hasInput()) {
      r_ = s_.serial.read(1);
      checkEsc(s_);
      if (st_.commandKeyPending) return cancelled(cancelByTransmitter);
      if (r_[0] == kNak) return Step::Send;
      if (r_[0] == kCan) return cancelled(cancelByReceiver);
      continue;
    }
    checkEsc(s_);
    if (st_.commandKeyPending) return cancelled(cancelByTransmitter);
    if (cycleOver(s_))
      nextCycle(s_);
    else
      s_.io.waiter.waitInput(ticks(1), kAnyInput);
  }
}

Sender::After Sender::send() {
  st_.sentFrame = st_.nextFrame;
  s_.con.writeText("Sending Block #" + numberText(static_cast<double>(st_.blockIndex)));
  s_.serial.write(st_.sentFrame);
  if (st_.bytePosition < st_.fileLength)
    buildFrame();
  else
    st_.lastBlockSent = true;
  return Step::ReplyWait;
}

Sender::After Sender::replyWait(bool restart) {
  if (restart) {
    st_.commandKeyPending = false;
    st_.nakCycles = 0;
    startCycle(s_);
  }
  for (;;) {
    if (std::size_t waiting = s_.serial.bytesWaiting()) {
      r_ = s_.serial.read(waiting);
      if (r_ == std::string(1, kAck)) {
        st_.retryCount = 0;
        s_.con.writeLine("- verified ");
        if (!st_.lastBlockSent) return Step::Send;
        if (!st_.endMarkerSent) return Step::EndMarker;
        return verified();
      }
      if (r_ == std::string(1, kNak)) {
        if (++st_.retryCount > kMaxRetries) return cancelled(cancelByTransmitter);
        return st_.endMarkerSent ? Step::EndMarker : Step::Repeat;
      }
      if (r_ == std::string(1, kCan)) return cancelled(cancelByReceiver);
      continue;
    }
    checkEsc(s_);
    if (st_.commandKeyPending) return cancelled(cancelByTransmitter);
    if (cycleOver(s_)) {
      nextCycle(s_);
      if (st_.commandKeyPending) return cancelled(cancelByTransmitter);
      // An end marker that goes unanswered is sent again within the same
      // count of cycles, so that a receiver that has gone is given up.
      return st_.endMarkerSent ? Step::EndMarkerAgain : Step::Repeat;
    }
    s_.io.waiter.waitInput(ticks(1), kAnyInput);
  }
}

Sender::After Sender::endMarker(Step then) {
  s_.serial.write(std::string(1, kEot));
  s_.con.writeText(cp("═══ Sending End Marker "));
  st_.endMarkerSent = true;
  return then;
}

Sender::After Sender::repeat() {
  if (++st_.retryCount > kMaxRetries) return cancelled(cancelByTransmitter);
  s_.con.writeLine();
  if (r_ == std::string(1, kNak)) {
    s_.con.writeText("**NAK Rcvd: Resndg Blk..");
    s_.serial.write(st_.sentFrame);
    return Step::ReplyWait;
  }
  s_.con.writeText(cp("═══ Waiting ..."));
  return Step::KeepWaiting;
}

}  // namespace

bool xmodemSend(Session& s) {
  return Sender(s).run();
}

void cancelByTransmitter(Session& s) {
  s.state.commandKeyPending = false;
  s.state.key = {};
  s.con.writeLine();
  s.con.writeLine(cp("═══ Cancelled by Transmitter"));
  s.transmitChannel.reset();
  s.serial.write(std::string(1, kCan));
}

}  // namespace zl
