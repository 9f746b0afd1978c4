#pragma once
// A whole WMODEM exchange, from leaving the terminal loop to coming back:
// the start handshake, then one transfer after another (nextEntry) until the
// last row has run, or, as host, whatever the caller asks until it ends the
// exchange. Every way out goes through cancelSession; the terminal loop then
// goes on at its top.

#include <vector>

#include "session/core/loop_entry.h"
#include "wmodem/transfer_request.h"

namespace zl {

class Session;

struct ExchangePlan {
  bool hostMode = false;
  bool fromPrompt = false;              // the one transfer of the transfer prompt's "=N"
  std::vector<TransferRequest> rows{};  // what this side runs; none for a host
};

Next runExchange(Session& s, const ExchangePlan& plan);

// "=N" at the transfer prompt: the file in fileSpec, sent for PgUp and
// received for PgDn, 512-byte blocks, all of them, error detection on.
Next promptTransfer(Session& s);

}  // namespace zl
