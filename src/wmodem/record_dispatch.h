#pragma once
// What a WMODEM side does with what the reader hands it: a notice for the
// screen, whether a StatusRecord's text is shown, and the next step. Pure:
// the loops of the sender, the receiver and the exchange carry it out.

#include <optional>
#include <string>

#include "console/keys.h"
#include "wmodem/record_reader.h"

namespace zl {

enum class WmodemStep {
  kGoOn,           // carry on: read on, or send the next block
  kEscCancel,      // the Esc path: send "ESC", leave WMODEM, the file left open
  kEndCancel,      // the End path: send "CAN", close the file, leave WMODEM
  kStartTransfer,  // a FileInfoRecord: take its fields and start that transfer
  kReceiveBlock,   // a DataRecord while this side receives
  kLeave,          // "ESC" received: leave WMODEM at once, no answer, the file left open
  kFileEnded,      // "CAN" or "CON" received: close the transfer file, next entry
  kPause,          // "PAU" received: wait, keys unread, until any byte is waiting
  kBlocksSent,     // "DON" received: ask for missing blocks, or confirm with "CON"
};

struct Notice {
  // An empty line first, then the text at row 24, column 1, without a line
  // end; otherwise the text where the cursor stands, with a line end.
  bool atRow24 = false;
  std::string text{};
};

struct Handling {
  std::optional<Notice> notice{};
  bool showMessage = false;  // show the StatusRecord's text as received
  WmodemStep step = WmodemStep::kGoOn;
};

// The meaning of a received control word; nothing is any other word.
WmodemStep stepFor(std::optional<ControlWord> word);

// `direction` is this side's: 'S' sending, 'R' receiving, '?' between
// transfers. A DataRecord without its closing 254 is dropped; the other
// kinds are handled anyway, except a FileInfoRecord whose fields no writer
// puts there (see plausible()). "DON" means kBlocksSent only while receiving;
// elsewhere it is shown and ignored.
Handling dispatchRecord(const ReaderEvent& event, const RecordBuffer& buffer, char direction);

// This side's direction for a received FileInfoRecord: the opposite of the
// writer's ('R' wants the file, so this side sends it).
char directionFor(const FileInfoRecord& record);

// The cancel a polled key asks for: Esc, or End (the character 79, so a
// typed capital O too). kGoOn for any other key or none.
WmodemStep stepForKey(const Key& key);

}  // namespace zl
