#include "transfer/xmodem_send.h"

#include <cstdint>
#include <optional>

#include "console/cp437.h"
#include "console/number_text.h"
#include "session/core/command_services.h"
#include "session/core/error_handler.h"
#include "session/core/session.h"
#include "transfer/xmodem_cycle.h"
#include "transfer/xmodem_frame.h"

namespace zl {

namespace {

constexpr int kMaxRetries = 22;

void cancelByReceiver(Session& s) {
  s.con.writeLine();
  s.con.writeLine(cp("═══ Cancelled by Receiver"));
  s.transmitChannel.reset();
}

class Sender {
 public:
  Sender(Session& s, std::uint64_t fileLength) : s_(s), fileLength_(fileLength), cycle_(s) {}
  // Whether the receiver verified the whole file; false when either side
  // cancelled.
  bool run();

 private:
  enum class Step {
    Setup,
    Holding,
    StartWait,
    Send,
    SendAgain,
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
  After sendAgain();
  After replyWait(bool restart);
  After endMarker(Step then);
  After repeat();
  After verified();
  After cancelled(void (*cancel)(Session&));
  // Esc pressed now, or the cycles given up earlier.
  bool cancelRequested();
  void buildFrame();

  Session& s_;
  const std::uint64_t fileLength_;
  XmodemCycle cycle_;
  bool cancel_ = false;
  // The characters last read: a silent cycle answers as they did.
  std::string r_;
  std::uint64_t blockIndex_ = 0;    // of the next frame
  std::uint64_t bytePosition_ = 0;  // the end of the next frame's block in the file
  int retries_ = 0;
  std::string nextFrame_;
  std::string sentFrame_;
  bool lastBlockSent_ = false;
  bool endMarkerSent_ = false;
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
      buildFrame();
      return Step::Holding;
    case Step::Holding:
      s_.con.writeLine(cp("═══ Holding for Start ═══"));
      s_.serial.drain();
      cancel_ = false;
      cycle_.restart();
      return Step::StartWait;
    case Step::StartWait:
      return startWait();
    case Step::Send:
      return send();
    case Step::SendAgain:
      return sendAgain();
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

bool Sender::cancelRequested() {
  if (escPressed(s_)) cancel_ = true;
  return cancel_;
}

void Sender::buildFrame() {
  ++blockIndex_;
  bytePosition_ += kXmodemBlockSize;
  std::string data = s_.transmitChannel->readRecord(blockIndex_, kXmodemBlockSize);
  if (bytePosition_ > fileLength_)
    data.resize(static_cast<std::size_t>(fileLength_ + kXmodemBlockSize - bytePosition_));
  nextFrame_ = buildXmodemFrame(static_cast<int>(blockIndex_), data);
}

Sender::After Sender::startWait() {
  for (;;) {
    // Other bytes are skipped, but the wait's time limit still counts, so
    // that a far end that keeps talking cannot hold the sender for ever.
    if (s_.serial.hasInput()) {
      r_ = s_.serial.read(1);
      if (cancelRequested()) return cancelled(cancelByTransmitter);
      // Once a frame has gone, the start wait is a resume after a device
      // error: the NAK asks for what was not acknowledged.
      if (r_[0] == kNak) return sentFrame_.empty() ? Step::Send : Step::SendAgain;
      if (r_[0] == kCan) return cancelled(cancelByReceiver);
    } else if (cancelRequested()) {
      return cancelled(cancelByTransmitter);
    }
    // After the last cycle the wait is given up at the next check.
    if (!cycle_.over())
      s_.io.waiter.waitInput(ticks(1), kAnyInput);
    else if (!cycle_.next())
      cancel_ = true;
  }
}

Sender::After Sender::send() {
  sentFrame_ = nextFrame_;
  s_.con.writeText("Sending Block #" + numberText(static_cast<double>(blockIndex_)));
  s_.serial.write(sentFrame_);
  if (bytePosition_ < fileLength_)
    buildFrame();
  else
    lastBlockSent_ = true;
  return Step::ReplyWait;
}

// The frame or end marker that went last, which its receiver may never have
// had: a block skipped would be lost, and an ACK of the block taken for the
// end marker's would end the send while the receiver still waits.
Sender::After Sender::sendAgain() {
  if (endMarkerSent_) return endMarker(Step::ReplyWait);
  s_.con.writeText("**NAK Rcvd: Resndg Blk..");
  s_.serial.write(sentFrame_);
  return Step::ReplyWait;
}

Sender::After Sender::replyWait(bool restart) {
  if (restart) {
    cancel_ = false;
    cycle_.restart();
  }
  for (;;) {
    if (std::size_t waiting = s_.serial.bytesWaiting()) {
      r_ = s_.serial.read(waiting);
      if (r_ == std::string(1, kAck)) {
        retries_ = 0;
        s_.con.writeLine("- verified ");
        if (!lastBlockSent_) return Step::Send;
        if (!endMarkerSent_) return Step::EndMarker;
        return verified();
      }
      if (r_ == std::string(1, kNak)) {
        if (++retries_ > kMaxRetries) return cancelled(cancelByTransmitter);
        return endMarkerSent_ ? Step::EndMarker : Step::Repeat;
      }
      if (r_ == std::string(1, kCan)) return cancelled(cancelByReceiver);
      // Anything else is no answer: the wait's time limit goes on counting.
    }
    if (cancelRequested()) return cancelled(cancelByTransmitter);
    if (cycle_.over()) {
      if (!cycle_.next()) return cancelled(cancelByTransmitter);
      // An end marker that goes unanswered is sent again within the same
      // count of cycles, so that a receiver that has gone is given up.
      return endMarkerSent_ ? Step::EndMarkerAgain : Step::Repeat;
    }
    s_.io.waiter.waitInput(ticks(1), kAnyInput);
  }
}

Sender::After Sender::endMarker(Step then) {
  s_.serial.write(std::string(1, kEot));
  s_.con.writeText(cp("═══ Sending End Marker "));
  endMarkerSent_ = true;
  return then;
}

Sender::After Sender::repeat() {
  if (++retries_ > kMaxRetries) return cancelled(cancelByTransmitter);
  s_.con.writeLine();
  if (r_ == std::string(1, kNak)) return sendAgain();
  s_.con.writeText(cp("═══ Waiting ..."));
  return Step::KeepWaiting;
}

}  // namespace

bool xmodemSend(Session& s, std::uint64_t fileLength) {
  return Sender(s, fileLength).run();
}

void cancelByTransmitter(Session& s) {
  s.con.writeLine();
  s.con.writeLine(cp("═══ Cancelled by Transmitter"));
  s.transmitChannel.reset();
  s.serial.write(std::string(1, kCan));
}

}  // namespace zl
