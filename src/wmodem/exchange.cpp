#include "wmodem/exchange.h"

#include "console/cp437.h"
#include "session/core/command_services.h"
#include "session/core/error_handler.h"
#include "session/core/seconds_clock.h"
#include "session/core/session.h"
#include "wmodem/handshake.h"
#include "wmodem/sender.h"
#include "wmodem/transfer_texts.h"

namespace zl {

namespace {

// How often a wait for the other side looks at the carrier.
constexpr Duration kCarrierCheck = std::chrono::seconds(1);

}  // namespace

WmodemExchange::WmodemExchange(Session& s) : s_(s), colours_(s), link_(s) {
  values.baud = static_cast<int>(s.state.comm.baud);
  s.con.setCursor({}, {}, false);
}

FileOutcome WmodemExchange::runTransfer(const TransferRequest& request) {
  if (left_) return FileOutcome::kLeft;
  values.remoteInfo = false;
  link_.noteCarrier();
  takeRequest(transfer_, request);
  values.requestedFile = withoutTrailingBlanks(transfer_.fileName);
  try {
    if (auto end = start()) return *end;
  } catch (const PlatformError& e) {
    if (auto end = recover(e)) return *end;
  }
  return serve();
}

FileOutcome WmodemExchange::serve() {
  // A host waiting for commands signals as at the start: a caller that left
  // by End starts again by waiting for the "~".
  if (values.hostMode) nextSignal_ = s_.io.clock.monotonic() + kSignalEvery;
  link_.noteCarrier();
  while (!left_) {
    try {
      if (auto end = pass()) return *end;
    } catch (const PlatformError& e) {
      if (auto end = recover(e)) return *end;
    }
  }
  return FileOutcome::kLeft;
}

FileOutcome WmodemExchange::carrierLost() {
  // On a line of its own, not after a block count or a notice.
  if (s_.con.cursorColumn() != 1) s_.con.writeLine();
  s_.con.writeLine(cp("═══ Carrier Lost ═══"));
  return cancelSession();
}

// One step of the loop: the keyboard, then the other side's records as they
// complete; a sending side sends one block whenever no record is to be
// handled, any other side waits for input.
std::optional<FileOutcome> WmodemExchange::pass() {
  if (overflowPending_) {
    overflowPending_ = false;
    receiver_.recoverOverflow();
  }
  // A sending side never waits while the line takes its blocks, and what
  // the other side and the keyboard bring is gathered only by a poll: one
  // between blocks sees a "CAN", "PAU" or a key as it comes, not only
  // once a write stalls.
  if (transfer_.direction == 'S') s_.io.waiter.waitInput(Duration::zero(), 0);
  if (auto end = keyStep()) return end;
  const ReaderEvent event = link_.readEvent();
  if (event.kind != ReaderEventKind::kNone)
    return carryOut(dispatchRecord(event, link_.buffer(), transfer_.direction));
  // Once the call has ended nothing more can come, within a file or
  // between files: waiting on would hold a host left alone for ever.
  if (transfer_.direction == 'S') {
    if (link_.callEnded()) return carrierLost();
    sendNextBlock(s_, link_, transfer_);
    return std::nullopt;
  }
  if (s_.serial.bytesWaiting() > 0) return std::nullopt;
  if (link_.callEnded()) return carrierLost();
  receiver_.idle();
  if (nextSignal_ && s_.io.clock.monotonic() >= *nextSignal_) {
    sendStartSignal(s_);
    nextSignal_ = s_.io.clock.monotonic() + kSignalEvery;
  }
  // A carrier can go without a byte to tell, so the wait looks again now
  // and then.
  s_.io.waiter.waitInput(kCarrierCheck, kAnyInput);
  return std::nullopt;
}

std::optional<FileOutcome> WmodemExchange::carryOut(const Handling& handling) {
  if (handling.notice) showNotice(*handling.notice);
  if (handling.showMessage) {
    const StatusRecord status = link_.buffer().statusRecord();
    showStatusMessage(s_, status.messageText, true);
    if (transfer_.direction == 'R' && controlWordOf(status.controlWord) == ControlWord::kMes)
      receiver_.takeMessage(withoutTrailingBlanks(status.messageText));
  }
  switch (handling.step) {
    case WmodemStep::kGoOn:
      return std::nullopt;
    case WmodemStep::kEscCancel:
      return escCancel();
    case WmodemStep::kEndCancel:
      return endCancel();
    case WmodemStep::kStartTransfer:
      return startFromRecord();
    case WmodemStep::kReceiveBlock:
      receiver_.takeBlock();
      return std::nullopt;
    case WmodemStep::kLeave:
      return cancelSession();
    case WmodemStep::kFileEnded:
      endFile(s_, transfer_);
      transfer_.direction = '?';
      return FileOutcome::kEnded;
    case WmodemStep::kPause:
      return waitWhilePaused();
    case WmodemStep::kBlocksSent:
      if (receiver_.blocksSent()) return FileOutcome::kEnded;
      return std::nullopt;
  }
  return std::nullopt;
}

void WmodemExchange::showNotice(const Notice& notice) {
  if (!notice.atRow24) {
    s_.con.writeLine(notice.text);
    return;
  }
  s_.con.writeLine();
  s_.con.setCursor(24, 1);
  s_.con.writeText(notice.text);
}

std::optional<FileOutcome> WmodemExchange::startFromRecord() {
  takeFileInfo(transfer_, link_.buffer().fileInfoRecord(), values.requestedFile);
  values.remoteInfo = true;
  if (values.hostMode)
    showStatus(s_, "  " + timeOfDayText(s_) + "           WMODEM Action = " + transfer_.action +
                       " " + transfer_.fileName);
  return start();
}

std::optional<FileOutcome> WmodemExchange::start() {
  if (startTransfer(s_, link_, transfer_, values)) return FileOutcome::kEnded;
  nextSignal_.reset();
  receiver_.restart();
  return std::nullopt;
}

std::optional<FileOutcome> WmodemExchange::keyStep() {
  switch (stepForKey(link_.pollKey())) {
    case WmodemStep::kEscCancel:
      return escCancel();
    case WmodemStep::kEndCancel:
      return endCancel();
    default:
      return std::nullopt;
  }
}

// "PAU" from the receiver: nothing more is sent until a byte arrives. Esc,
// End and the end of the call still act, so that a lost "OKA" cannot hold
// this side for ever.
std::optional<FileOutcome> WmodemExchange::waitWhilePaused() {
  while (s_.serial.bytesWaiting() == 0) {
    if (auto end = keyStep()) return end;
    if (link_.callEnded()) return carrierLost();
    s_.io.waiter.waitInput(kCarrierCheck, kAnyInput);
  }
  return std::nullopt;
}

std::optional<FileOutcome> WmodemExchange::recover(const PlatformError& e) {
  switch (resumeHere(s_, e, Location::Wmodem)) {
    case Resume::WmodemOverflow:
      overflowPending_ = true;
      return std::nullopt;
    case Resume::WmodemEscCancel:
      return escCancel();
    default:
      link_.resetReader();
      return std::nullopt;
  }
}

// A cancel goes on when its record cannot be sent: the line that failed is
// the reason to leave.
void WmodemExchange::sendCancelRecord(ControlWord word, std::string_view text) {
  try {
    link_.sendStatusRecord(word, text);
  } catch (const PlatformError&) {
  }
}

FileOutcome WmodemExchange::escCancel() {
  sendCancelRecord(ControlWord::kEsc, kEscCancelText);
  transfer_.direction = '?';
  return cancelSession();
}

FileOutcome WmodemExchange::endCancel() {
  sendCancelRecord(ControlWord::kCan, kEndCancelText);
  endFile(s_, transfer_);
  link_.resetByteCounter();
  transfer_.direction = '?';
  return cancelSession();
}

FileOutcome WmodemExchange::cancelSession() {
  SessionState& st = s_.state;
  s_.con.writeLine(timeOfDayText(s_) + " WMODEM now cancelled ");
  s_.con.setCursor({}, {}, true);
  colours_.restore();
  drainLine(s_, link_);
  st.altKeysShown = false;
  redrawStatusLine(s_);
  transfer_.action.clear();
  values.hostMode = false;
  st.scanCode = 0;
  // The prompt's kinds, unless a capture or an upload that began before
  // the exchange still runs on them.
  if (!st.captureActive) st.receiveKind = ReceiveKind::Capture;
  if (!st.transmitActive) st.transmitKind = TransmitKind::Text;
  st.fileSpec.clear();
  left_ = true;
  return FileOutcome::kLeft;
}

void WmodemExchange::transferStatistics() {
  if (link_.byteCounter() == 0) return;
  const Statistics lines =
      statisticsLines(elapsedText(s_).substr(0, 8), secondsClock(s_) - s_.state.callStartSeconds,
                      link_.byteCounter(), timeOfDayText(s_), values.baud);
  if (s_.con.cursorColumn() != 1) s_.con.writeLine();
  s_.con.writeLine(lines.elapsedLine);
  s_.con.writeLine(lines.rateLine);
  link_.resetByteCounter();
}

}  // namespace zl
