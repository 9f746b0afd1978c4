#include "transfer/xmodem_receive.h"

#include <cmath>
#include <optional>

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
constexpr std::string_view kEraseLeft = "\x1d \x1d";

// TAB during a wait: two keys give the new limit in seconds, 2 to 70.
void changeWaitLimit(Session& s) {
  SessionState& st = s.state;
  int row = s.con.cursorRow(), col = s.con.cursorColumn();
  reversedColours(s);
  s.con.setCursor(25, 59, true);
  s.con.writeText("(02-70)?  ");
  s.con.writeText(kEraseLeft);
  s.con.writeText(kEraseLeft);
  std::string digits(1, s.con.waitKey().character());
  digits += s.con.waitKey().character();
  st.skipMax = true;
  double v = textValue(digits);
  if (v >= 2 && v <= 70) st.rxTimeoutTicks = v * kXmodemTicksPerSecond;
  normalColours(s);
  s.con.setCursor(row, col, false);
  st.key = {};
}

class Receiver {
 public:
  explicit Receiver(Session& s) : s_(s), st_(s.state) {}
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
  void showStatistics();
  // ACK and NAK go out on a quiet line: what is left of a bad frame must not
  // be taken for the start of the next one.
  void answer(char signal);

  Session& s_;
  SessionState& st_;
  std::string r_;
};

void Receiver::run() {
  st_.skipMax = true;
  s_.con.writeLine();
  st_.frame.clear();
  st_.blockIndex = 1;
  st_.expectedNumber = 1;
  st_.retryCount = 0;
  st_.commandKeyPending = false;
  After at = Step::Holding;
  while (at) {
    try {
      at = step(*at);
    } catch (const PlatformError& e) {
      if (resumeHere(s_, e, Location::XmodemReceive) == Resume::XmodemCancel) {
        at = Step::Cancel;
      } else {
        // The start wait: the device lost what it held; no frame is half collected.
        st_.frame.clear();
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
      st_.key = {};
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

Receiver::After Receiver::startWait() {
  checkEsc(s_);
  if (st_.commandKeyPending) return Step::Cancel;
  st_.commandKeyPending = false;
  st_.nakCycles = 0;
  startCycle(s_);
  for (;;) {
    r_ = waitForData(s_);
    checkEsc(s_);
    if (st_.commandKeyPending) return Step::Cancel;
    if (!r_.empty() && (r_[0] == kSoh || r_[0] == kEot || r_[0] == kCan)) return Step::Collect;
    answer(kNak);
    waitCycleOver(s_);
    nextCycle(s_);
  }
}

Receiver::After Receiver::collect() {
  st_.frame += r_;
  while (st_.frame.size() <= kXmodemFrameSize - 1) {
    r_ = waitForData(s_);
    if (r_.empty()) break;
    st_.frame += r_;
  }
  return Step::Judge;
}

Receiver::After Receiver::judge() {
  FrameJudgement j = judgeXmodemFrame(st_.frame, st_.expectedNumber);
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
      st_.key = {};
      return std::nullopt;
    case FrameVerdict::kEmpty:
      s_.con.writeLine("***Timeout");
      answer(kNak);
      return Step::StartWait;
    case FrameVerdict::kBadSoh:
      s_.con.writeLine("**Error in SOH");
      st_.frame.clear();
      answer(kNak);
      return Step::StartWait;
    case FrameVerdict::kRepeated:
      s_.con.writeLine("**Requesting Next Block");
      answer(kAck);
      st_.frame.clear();
      return Step::StartWait;
  }
  return Step::Cancel;
}

Receiver::After Receiver::error(std::string_view what) {
  s_.con.writeLine(std::string(what) + numberText(static_cast<double>(st_.blockIndex)));
  answer(kNak);
  ++st_.retryCount;
  st_.waitTicks = 0;
  if (st_.retryCount >= kMaxErrors) return Step::Cancel;
  return Step::NextFrame;
}

Receiver::After Receiver::nextFrame() {
  st_.frame.clear();
  checkEsc(s_);
  if (st_.commandKeyPending) return Step::Cancel;
  r_ = waitForData(s_);
  return r_.empty() ? Step::Judge : Step::Collect;
}

Receiver::After Receiver::goodBlock(const std::string& data) {
  st_.expectedNumber = (st_.expectedNumber + 1) & 0xFF;
  s_.capture->writeRecord(st_.blockIndex, data);
  ++st_.blockIndex;
  answer(kAck);
  st_.retryCount = 0;
  showStatistics();
  return Step::NextFrame;
}

void Receiver::showStatistics() {
  int row = s_.con.cursorRow(), col = s_.con.cursorColumn();
  bool visible = s_.con.cursorVisible();
  s_.con.setCursor(25, 67, false);
  reversedColours(s_);
  s_.con.writeText("blk# " + numberText(static_cast<double>(st_.blockIndex)));
  if (st_.waitTicks == 0) st_.waitTicks = 1;
  s_.con.setCursor(25, 25);
  st_.blockSeconds = static_cast<double>(st_.waitTicks) / kXmodemTicksPerSecond;
  st_.totalSeconds += st_.blockSeconds;
  st_.averageSeconds = st_.totalSeconds / static_cast<double>(st_.blockIndex - 1);
  st_.waitTicks = 0;
  std::string line = "Time=" + usingText(st_.blockSeconds, 2, 2) +
                     "  Avg=" + usingText(st_.averageSeconds, 2, 2) + "  Max=";
  if (!st_.skipMax && st_.blockSeconds > st_.maxSeconds) st_.maxSeconds = st_.blockSeconds;
  st_.skipMax = false;
  line += usingText(st_.maxSeconds, 2, 2) +
          "  Time=" + numberText(std::round(st_.rxTimeoutTicks / kXmodemTicksPerSecond));
  s_.con.writeText(line);
  normalColours(s_);
  s_.con.setCursor(row, col, visible);
}

}  // namespace

std::string waitForData(Session& s) {
  SessionState& st = s.state;
  const Duration tick = ticks(1);
  Duration tickEnd = s.io.clock.monotonic() + tick;
  long n = 0;
  for (;;) {
    if (std::size_t waiting = s.serial.bytesWaiting()) return s.serial.read(waiting);
    // One tick, cut short by input so that a frame is taken as it arrives.
    s.io.waiter.waitInput(tickEnd - s.io.clock.monotonic(), kAnyInput);
    if (s.io.clock.monotonic() >= tickEnd) {
      tickEnd += tick;
      ++n;
      ++st.waitTicks;
      if (n > st.rxTimeoutTicks) return {};
    }
    Key key = s.con.readKey();
    if (key == '\t') changeWaitLimit(s);
  }
}

void xmodemReceive(Session& s) {
  Receiver(s).run();
}

}  // namespace zl
