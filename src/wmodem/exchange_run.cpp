/*
 * Runs an exchange from handshake to exit on a single WmodemExchange, whose state carries over
 * from one file to the next. runExchange() takes the plan's rows in order, or serves the other
 * side when there are none; promptTransfer() hands it a plan of one row.
 */
#include "wmodem/exchange_run.h"

#include "console/keys.h"
#include "session/core/command_services.h"
#include "session/core/seconds_clock.h"
#include "session/core/session.h"
#include "wmodem/exchange.h"
#include "wmodem/handshake.h"
#include "wmodem/records.h"
#include "wmodem/transfer.h"

namespace zl {

Next runExchange(Session& s, const ExchangePlan& plan) {
  WmodemExchange exchange(s);
  exchange.values.hostMode = plan.hostMode;
  // The next row to run.
  std::size_t entryIndex = 0;

  // No transfer starts until the handshake succeeds. When it fails, a host leaves with "CAN" and a
  // caller with "ESC".
  if (plan.hostMode ? !signalRemote(s, exchange.link()) : !waitForHost(s, exchange.link())) {
    if (plan.hostMode)
      exchange.endCancel();
    else
      exchange.escCancel();
    return Next::top();
  }
  for (;;) {
    if (exchange.link().callEnded()) {
      exchange.carrierLost();
      return Next::top();
    }
    exchange.transferStatistics();
    // A plan without rows has this true from the start (0 == 0), so the exit below also asks for
    // entryIndex > 0; otherwise a host would leave before serving anything.
    const bool rowsDone = entryIndex == plan.rows.size();
    // After the last row: "ESC" tells the host to leave too.
    if (rowsDone && entryIndex > 0) {
      exchange.escCancel();
      return Next::top();
    }
    FileOutcome end;
    if (rowsDone) {
      showStatus(
          s, "  " + timeOfDayText(s) + "        WMODEM waiting to receive commands from remote.");
      end = exchange.serve();
    } else {
      // The index moves on before the transfer runs, so a row that is refused or cancelled by the
      // other side is not tried again.
      const TransferRequest& row = plan.rows[entryIndex++];
      // Every row describes its file, also when the one before had the same.
      if (!plan.fromPrompt) exchange.values.lastFileName.clear();
      showStatus(s, "  " + timeOfDayText(s) +
                        "           Wmodem Action = " + actionFor(row.direction) + " " +
                        std::string(withoutTrailingBlanks(row.fileName)));
      end = exchange.runTransfer(row);
    }
    if (end == FileOutcome::kLeft) return Next::top();
  }
}

Next promptTransfer(Session& s) {
  TransferRequest request;
  // Any scan code other than PgUp means receiving.
  request.direction = s.state.scanCode == scan::kPgUp ? 'S' : 'R';
  request.fileName = s.state.fileSpec;
  return runExchange(s, ExchangePlan{.fromPrompt = true, .rows = {request}});
}

}  // namespace zl
