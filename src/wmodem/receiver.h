#pragma once
// The receiving side of a transfer: each intact block is written at its
// place in the file, every block that did not come or came damaged is noted,
// the sender is paused while the serial receive buffer is full, and after
// "DON" the noted blocks are asked for one at a time until none is left.

#include <string>
#include <string_view>

#include "wmodem/block_ledger.h"

namespace zl {

class Session;
class WmodemLink;
struct Transfer;

class Receiver {
 public:
  Receiver(Session& s, WmodemLink& link, Transfer& t) : s_(s), link_(link), t_(t) {}

  // A transfer starts: its first block is due and nothing is missing.
  void restart();
  // A message from the sender while this side receives: its descriptions
  // of the transfer tell where the file ends, so that blocks lost at the
  // very end are asked for too.
  void takeMessage(std::string_view text);
  // The DataRecord in the link's buffer, while this side receives.
  void takeBlock();
  // "DON" from the sender. True when the file is complete: it has its
  // end-of-file mark, is closed and "CON" has gone out. Otherwise the next
  // missing block has been asked for.
  bool blocksSent();
  // The serial layer lost received bytes: pause the sender, drop what is
  // left of the record that was coming, read on.
  void recoverOverflow();
  // Nothing is waiting on the line. A paused receiver whose buffer has
  // emptied lets the sender go on, also when the last block before the
  // pause never arrived intact.
  void idle();

 private:
  void updateFill();
  void flowControl();
  void showMissed(int block);
  void writeEndMark();

  Session& s_;
  WmodemLink& link_;
  Transfer& t_;
  BlockLedger ledger_;
  std::string transferText_;  // the sender's first description
  int bufferPercent_ = 0;
};

}  // namespace zl
