#pragma once
// One WMODEM exchange: everything between leaving the terminal loop for
// WMODEM and coming back to it. It runs transfers this side asks for and
// serves those the other side asks for, reading the other side's records
// between blocks and polling the keyboard for Esc and End, and ends by
// cancelSession() in every case.
//
// The driver of the exchange (the transfer table, the transfer prompt, host
// mode) runs one file at a time:
//
//   WmodemExchange exchange(s);
//   FileOutcome end = exchange.runTransfer(request);   // or serve() as host
//   if (end == FileOutcome::kEnded) exchange.transferStatistics();  // next file ...
//   else return Next::top();                          // the exchange is over

#include <optional>

#include "platform/clock.h"
#include "platform/platform_error.h"
#include "wmodem/leave.h"
#include "wmodem/link.h"
#include "wmodem/receiver.h"
#include "wmodem/record_dispatch.h"
#include "wmodem/transfer.h"
#include "wmodem/transfer_request.h"

namespace zl {

class Session;

enum class FileOutcome {
  kEnded,  // the file in progress has ended (confirmed, cancelled by the other side, or refused)
  kLeft,   // the exchange is over: the terminal loop goes on at its top
};

class WmodemExchange {
 public:
  // The exchange's colours, the cursor hidden, records laid out for 512.
  explicit WmodemExchange(Session& s);
  WmodemExchange(const WmodemExchange&) = delete;
  WmodemExchange& operator=(const WmodemExchange&) = delete;

  ExchangeValues values;
  WmodemLink& link() { return link_; }

  // One transfer this side asks for, until its file ends or the exchange
  // is left.
  FileOutcome runTransfer(const TransferRequest& request);
  // Reads the line and does what the other side's records ask (a host
  // waiting for commands, or an initiator waiting for an answer), until a
  // file ends or the exchange is left.
  FileOutcome serve();
  // The two statistics lines of the file just ended, once something moved.
  void transferStatistics();

  // The Esc path: "ESC" tells the other side to leave too; the transfer's
  // file is left as it is.
  FileOutcome escCancel();
  // The End path: "CAN" ends the other side's file; this side leaves.
  FileOutcome endCancel();
  // Leaves the exchange without a word to the other side.
  FileOutcome cancelSession();
  // "Carrier Lost", then cancelSession(): the call has ended.
  FileOutcome carrierLost();

 private:
  std::optional<FileOutcome> pass();
  std::optional<FileOutcome> carryOut(const Handling& handling);
  std::optional<FileOutcome> startFromRecord();
  std::optional<FileOutcome> start();
  std::optional<FileOutcome> keyStep();
  std::optional<FileOutcome> waitWhilePaused();
  std::optional<FileOutcome> recover(const PlatformError& e);
  void sendCancelRecord(ControlWord word, std::string_view text);
  void showNotice(const Notice& notice);

  Session& s_;
  WmodemColours colours_;
  WmodemLink link_;
  Transfer transfer_;
  Receiver receiver_{s_, link_, transfer_};
  bool overflowPending_ = false;
  bool left_ = false;
  std::optional<Duration> nextSignal_;  // a host waiting for commands signals then
};

}  // namespace zl
