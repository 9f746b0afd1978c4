#include "transfer/xmodem_receive.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "console/control_codes.h"
#include "console/number_text.h"
#include "session/core/command_services.h"
#include "session/core/error_handler.h"
#include "session/core/session.h"
#include "session/core/settings.h"
#include "transfer/using_format.h"
#include "transfer/xmodem_cycle.h"
#include "transfer/xmodem_frame.h"

namespace zl {

namespace {

constexpr int kMaxErrors = 12;
// Frames that bring no block between two good ones: the errors, and those
// that do not count as errors (a header that is no frame start, a repeat of
// the last block). A far end that sends nothing else for ever is given up.
constexpr int kMaxFramesWithoutBlock = 2 * kMaxErrors;

// An EOT that arrives alone ends the file once the line has stayed quiet
// this many character times (at least kEotQuietMin): the rest of a frame
// whose SOH was garbled into an EOT would follow it at once.
constexpr long kEotQuietChars = 10;
constexpr Duration kEotQuietMin = std::chrono::milliseconds(20);

class Receiver {
 public:
  explicit Receiver(Session& s) : s_(s), cycle_(s), waitLimit_(s.state.rxTimeoutTicks) {}
  void run();

 private:
  enum class Step { Holding, StartWait, Collect, Judge, NextFrame, Cancel };
  // Each step gives the next one, or nothing once the receive has ended.
  using After = std::optional<Step>;
  After step(Step at);
  After holding();
  After startWait();
  After collect();
  After judge();
  After error(std::string_view what);
  After nextFrame();
  After goodBlock(const std::string& data);
  // After a frame that brought no block: `next`, or the cancel once too many
  // came since the last good block.
  After withoutBlock(Step next);
  // Esc pressed now, or the cycles given up earlier.
  bool cancelled();
  // What arrived on the line, or empty when the wait limit passed with
  // nothing or Esc was pressed (cancel_ then set). TAB during the wait asks
  // for a new limit.
  std::string waitForData();
  // The rest of a start cycle, with the line left alone; keys are taken as
  // during a wait, so that Esc cancels at once.
  void waitCycleOver();
  // A key pressed during a wait: TAB asks for a new limit, Esc sets cancel_
  // and gives true, others are dropped.
  bool takeKey();
  // True when nothing arrives within the quiet time after a lone EOT.
  bool quietAfterEot();
  void changeWaitLimit();
  void showStatistics();
  // ACK and NAK go out on a quiet line: what is left of a bad frame must not
  // be taken for the start of the next one.
  void answer(char signal);

  Session& s_;
  XmodemCycle cycle_;
  bool cancel_ = false;
  std::string r_;      // the characters last read
  std::string frame_;  // the characters collected for the frame being judged
  std::uint64_t blockIndex_ = 1;
  int expectedNumber_ = 1;  // the awaited block number modulo 256
  int errors_ = 0;          // errors since the last good block
  int withoutBlock_ = 0;    // frames since the last good block that brought none
  // The wait limit in ticks and the statistics of the status line.
  double waitLimit_;
  long waitTicks_ = 0;
  double totalSeconds_ = 0;
  double maxSeconds_ = 0;
  bool skipMax_ = true;  // the next block does not count for the maximum
};

void Receiver::run() {
  s_.con.writeLine();
  After at = Step::Holding;
  while (at) {
    try {
      at = step(*at);
    } catch (const PlatformError& e) {
      if (resumeHere(s_, e, Location::XmodemReceive) == Resume::XmodemCancel) {
        at = Step::Cancel;
      } else {
        // The start wait: the device lost what it held; no frame is half collected.
        frame_.clear();
        at = Step::StartWait;
      }
    }
  }
}

Receiver::After Receiver::step(Step at) {
  switch (at) {
    case Step::Holding:
      return holding();
    case Step::StartWait:
      return startWait();
    case Step::Collect:
      return collect();
    case Step::Judge:
      return judge();
    case Step::NextFrame:
      return nextFrame();
    case Step::Cancel:
      s_.con.writeLine("***Cancelled by Receiver");
      s_.serial.write(std::string(1, kCan));
      s_.serial.drain();
      return std::nullopt;
  }
  return Step::Cancel;
}

void Receiver::answer(char signal) {
  s_.serial.drain();
  s_.serial.write(std::string(1, signal));
}

Receiver::After Receiver::holding() {
  s_.con.writeLine("***Holding for Start...");
  answer(kNak);
  return Step::StartWait;
}

bool Receiver::cancelled() {
  if (escPressed(s_)) cancel_ = true;
  return cancel_;
}

Receiver::After Receiver::startWait() {
  if (cancelled()) return Step::Cancel;
  cycle_.restart();
  for (;;) {
    r_ = waitForData();
    if (cancelled()) return Step::Cancel;
    if (!r_.empty() && (r_[0] == kSoh || r_[0] == kEot || r_[0] == kCan)) return Step::Collect;
    answer(kNak);
    waitCycleOver();
    if (cancel_) return Step::Cancel;
    // After the last cycle the wait is given up at the next check.
    if (!cycle_.next()) cancel_ = true;
  }
}

Receiver::After Receiver::collect() {
  frame_ += r_;
  while (frame_.size() <= kXmodemFrameSize - 1) {
    if (frame_.size() == 1 && frame_[0] == kEot && quietAfterEot()) break;
    r_ = waitForData();
    if (cancel_) return Step::Cancel;
    if (r_.empty()) break;
    frame_ += r_;
  }
  return Step::Judge;
}

Receiver::After Receiver::judge() {
  FrameJudgement j = judgeXmodemFrame(frame_, expectedNumber_);
  switch (j.verdict) {
    case FrameVerdict::kGood:
      return goodBlock(j.data);
    case FrameVerdict::kLong:
      return error("**Long  Block in #");
    case FrameVerdict::kShort:
      return error("**Short Block in #");
    case FrameVerdict::kBlockNumber:
      return error("**Block # Error in #");
    case FrameVerdict::kComplement:
      return error("**Complement Error in #");
    case FrameVerdict::kChecksum:
      return error("**Checksum Error in #");
    case FrameVerdict::kEndOfFile:
      s_.con.writeLine("***End of File - verified");
      answer(kAck);
      return std::nullopt;
    case FrameVerdict::kCancelled:
      s_.con.writeLine("***Cancelled by Transmitter");
      return std::nullopt;
    case FrameVerdict::kEmpty:
      s_.con.writeLine("***Timeout");
      answer(kNak);
      return Step::StartWait;
    case FrameVerdict::kBadSoh:
      s_.con.writeLine("**Error in SOH");
      frame_.clear();
      answer(kNak);
      return withoutBlock(Step::StartWait);
    case FrameVerdict::kRepeated:
      s_.con.writeLine("**Requesting Next Block");
      answer(kAck);
      frame_.clear();
      return withoutBlock(Step::StartWait);
  }
  return Step::Cancel;
}

Receiver::After Receiver::error(std::string_view what) {
  s_.con.writeLine(std::string(what) + numberText(static_cast<double>(blockIndex_)));
  answer(kNak);
  ++errors_;
  waitTicks_ = 0;
  if (errors_ >= kMaxErrors) return Step::Cancel;
  return withoutBlock(Step::NextFrame);
}

Receiver::After Receiver::withoutBlock(Step next) {
  return ++withoutBlock_ >= kMaxFramesWithoutBlock ? Step::Cancel : next;
}

Receiver::After Receiver::nextFrame() {
  frame_.clear();
  if (cancelled()) return Step::Cancel;
  r_ = waitForData();
  if (cancel_) return Step::Cancel;
  return r_.empty() ? Step::Judge : Step::Collect;
}

Receiver::After Receiver::goodBlock(const std::string& data) {
  expectedNumber_ = (expectedNumber_ + 1) & 0xFF;
  s_.capture->writeRecord(blockIndex_, data);
  ++blockIndex_;
  answer(kAck);
  errors_ = 0;
  withoutBlock_ = 0;
  showStatistics();
  return Step::NextFrame;
}

void Receiver::showStatistics() {
  int row = s_.con.cursorRow(), col = s_.con.cursorColumn();
  bool visible = s_.con.cursorVisible();
  if (waitTicks_ == 0) waitTicks_ = 1;
  double blockSeconds = static_cast<double>(waitTicks_) / kXmodemTicksPerSecond;
  totalSeconds_ += blockSeconds;
  double averageSeconds = totalSeconds_ / static_cast<double>(blockIndex_ - 1);
  waitTicks_ = 0;
  std::string line = "Time=" + usingText(blockSeconds, 2, 2) +
                     "  Avg=" + usingText(averageSeconds, 2, 2) + "  Max=";
  if (!skipMax_ && blockSeconds > maxSeconds_) maxSeconds_ = blockSeconds;
  skipMax_ = false;
  line += usingText(maxSeconds_, 2, 2) +
          "  Time=" + numberText(std::round(waitLimit_ / kXmodemTicksPerSecond));
  // The times first: the blank after a two-digit limit falls on the column
  // where the block count begins, which goes on top of it.
  s_.con.setCursor(kStatusRow, 25, false);
  reversedColours(s_);
  s_.con.writeText(line);
  s_.con.setCursor(kStatusRow, 67, false);
  s_.con.writeText("blk# " + numberText(static_cast<double>(blockIndex_)));
  normalColours(s_);
  s_.con.setCursor(row, col, visible);
}

std::string Receiver::waitForData() {
  const Duration tick = ticks(1);
  Duration tickEnd = s_.io.clock.monotonic() + tick;
  long n = 0;
  for (;;) {
    if (std::size_t waiting = s_.serial.bytesWaiting()) return s_.serial.read(waiting);
    // One tick, cut short by input so that a frame is taken as it arrives.
    s_.io.waiter.waitInput(tickEnd - s_.io.clock.monotonic(), kAnyInput);
    if (s_.io.clock.monotonic() >= tickEnd) {
      tickEnd += tick;
      ++n;
      ++waitTicks_;
      if (n > waitLimit_) return {};
    }
    if (takeKey()) return {};
  }
}

void Receiver::waitCycleOver() {
  while (!cycle_.over()) {
    s_.io.waiter.waitInput(ticks(1), kKeyInput);
    if (takeKey()) return;
  }
}

// Esc ends the wait for the cancel: the wait takes every key, so a dropped
// Esc could never cancel a receive whose sender is slow or has gone.
bool Receiver::takeKey() {
  Key key = s_.con.readKey();
  if (key == kTab) {
    changeWaitLimit();
  } else if (key == kEscape) {
    cancel_ = true;
  }
  return cancel_;
}

bool Receiver::quietAfterEot() {
  const long baud = s_.state.comm.baud;
  Duration quiet = kEotQuietMin;
  // Ten bits a character.
  if (baud > 0) quiet = std::max(quiet, seconds(kEotQuietChars * 10.0 / static_cast<double>(baud)));
  const Duration until = s_.io.clock.monotonic() + quiet;
  for (;;) {
    if (s_.serial.bytesWaiting() > 0) return false;
    const Duration now = s_.io.clock.monotonic();
    if (now >= until) return true;
    s_.io.waiter.waitInput(until - now, kLineInput);
  }
}

// TAB during a wait: two keys give the new limit in seconds, 2 to 70.
void Receiver::changeWaitLimit() {
  int row = s_.con.cursorRow(), col = s_.con.cursorColumn();
  reversedColours(s_);
  s_.con.setCursor(kStatusRow, 59, true);
  s_.con.writeText("(02-70)?  ");
  s_.con.writeText(kEraseLeft);
  s_.con.writeText(kEraseLeft);
  std::string digits(1, s_.con.waitKey().character());
  digits += s_.con.waitKey().character();
  skipMax_ = true;
  double v = textValue(digits);
  if (v >= 2 && v <= 70) waitLimit_ = v * kXmodemTicksPerSecond;
  normalColours(s_);
  s_.con.setCursor(row, col, false);
}

}  // namespace

void xmodemReceive(Session& s) {
  Receiver(s).run();
}

}  // namespace zl
