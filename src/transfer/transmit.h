#pragma once
// Transmit a file: plain text, binary or paced, one 128-byte record at a
// time between passes of the terminal loop; XMODEM hands over to its sender.

#include <cstdint>

#include "session/core/loop_entry.h"
#include "transfer/transmit_waits.h"

namespace zl {

class Session;

// The transmit in progress. The terminal loop owns it: a text, binary or
// paced send goes on at every pass while it is active, so its place in the
// file lives from one pass to the next (and across a return to start-up).
class Transmitter {
 public:
  // Starts the transmit of transmitFile, which the prompt has opened
  // (Next::startTransmit()). An XMODEM send runs to its end here.
  Next begin(Session& s);
  // Sends records until a key is pressed or the file ends.
  Next nextRecord(Session& s);
  // While the line is too full for the next record: what the remote sends
  // still goes to the flow check, so that its XOFF holds the records to come.
  void checkFlow(Session& s);

 private:
  // What ends a run of records.
  enum class Outcome { EndOfFile, Key, CommandKey, LineFull };
  struct RunEnd {
    Outcome outcome;
    Key key{};
  };
  RunEnd sendRecords(Session& s);
  void lastRecord(Session& s);
  void showProgress(Session& s);

  std::uint64_t fileLength_ = 0;
  std::uint64_t recordNumber_ = 0;  // the record last sent, from 1
  double bytesPerMinute_ = 0;
  char previous_ = 0;  // the last character of the file taken for a text send
  RemoteFlow flow_;
};

// Esc or PgUp: ends the transmit with its "Terminated" line.
Next stopTransmit(Session& s);
// The whole file has gone: its "End Of File" line.
Next endOfFile(Session& s);

}  // namespace zl
