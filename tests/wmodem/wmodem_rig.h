#pragma once
// The program on the rig running a WMODEM exchange against a far end that
// answers its records as they are written (virtual time throughout).

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "console/keys.h"
#include "platform/program_exit.h"
#include "session/startup.h"
#include "session/terminal_loop.h"
#include "support/rig.h"
#include "support/wmodem_peer.h"
#include "wmodem/exchange.h"

namespace zl::test {

inline std::string randomFile(std::size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(gen() & 0xFF);
  return s;
}

inline TransferRequest request(char direction, std::string file, std::string first = "1",
                               std::string count = "0", std::string blockSize = "512",
                               char errorDetection = 'Y') {
  return {direction,        std::move(file),  std::move(blockSize),
          std::move(first), std::move(count), errorDetection};
}

class WmodemRig {
 public:
  ~WmodemRig() { rig.wire.onWrite = nullptr; }

  // Start-up, then `body` with a fresh exchange, then the terminal loop.
  void startWith(std::function<void(WmodemExchange&)> body) {
    rig.waiter.start([this, body] {
      try {
        const Next next = startUp(rig.session, StartStep::Begin);
        if (beforeExchange) beforeExchange(rig.session);
        {
          WmodemExchange exchange(rig.session);
          body(exchange);
        }
        returned = true;
        TerminalLoop(rig.session).run(next);
      } catch (const ProgramExit&) {
      }
    });
    if (auto failure = rig.waiter.failure()) std::rethrow_exception(failure);
  }
  // One transfer; a file that ends gets its statistics, then the exchange
  // ends as after a table's last row.
  void startTransfer(const TransferRequest& r) {
    startWith([this, r](WmodemExchange& exchange) {
      outcomes.push_back(exchange.runTransfer(r));
      if (outcomes.back() == FileOutcome::kEnded) {
        exchange.transferStatistics();
        exchange.escCancel();
      }
    });
  }
  // As host: every transfer the far end asks for, until the exchange ends.
  void startHost() {
    startWith([this](WmodemExchange& exchange) {
      exchange.values.hostMode = true;
      for (;;) {
        outcomes.push_back(exchange.serve());
        if (outcomes.back() == FileOutcome::kLeft) return;
        exchange.transferStatistics();
      }
    });
  }

  // The far end's answers come as the program writes.
  void connect(FarEndReceiver& far) {
    rig.wire.onWrite = [this, &far](const std::string& bytes) { rig.receive(far.take(bytes)); };
  }
  void connect(FarEndSender& far) {
    rig.wire.onWrite = [this, &far](const std::string& bytes) {
      far.take(bytes);
      rig.receive(far.next(std::string::npos));
    };
  }

  // Whether the screen shows `utf8` on some row.
  bool shows(std::string_view utf8) const { return rig.findRow(utf8) != 0; }

  Rig rig;
  std::function<void(Session&)> beforeExchange;  // after start-up
  std::vector<FileOutcome> outcomes;
  bool returned = false;  // the exchange is over and the terminal loop runs
};

// The control words among `records`, in order.
inline std::vector<std::string> words(const std::vector<PeerRecord>& records) {
  std::vector<std::string> out;
  for (const PeerRecord& r : records)
    if (r.kind == RecordKind::kStatus) out.push_back(r.word());
  return out;
}

// The block numbers of the DataRecords among `records`, in order.
inline std::vector<int> blocks(const std::vector<PeerRecord>& records) {
  std::vector<int> out;
  for (const PeerRecord& r : records)
    if (r.kind == RecordKind::kData) out.push_back(r.block());
  return out;
}

}  // namespace zl::test
