/*
 * Turns a reader event or a polled key into the step the exchange takes next, without carrying it
 * out. For a complete record it looks into the buffer the reader filled, so it has to run before
 * another record is stored or built there. This side's direction then decides whether a data block
 * or a "DON" is acted on.
 */
#include "wmodem/record_dispatch.h"

#include <string>
#include <utility>

#include "console/control_codes.h"
#include "console/number_text.h"

namespace zl {

namespace {

Notice atRow24(std::string text) {
  return Notice{.atRow24 = true, .text = std::move(text)};
}

std::string_view flagByte2Text(RecordKind kind) {
  switch (kind) {
    case RecordKind::kFileInfo:
      return "Flagbyte 2 error on File Info record.  Will try anyway.";
    case RecordKind::kStatus:
      return "Status record Flagbyte 2 error.  Trying to execute.";
    case RecordKind::kData:
      return "Missing Flagbyte 2 on Data Record.  Will ignore!";
  }
  return {};
}

Handling handleRecord(RecordKind kind, const RecordBuffer& buffer, char direction) {
  Handling handling;
  // A bad closing flag stops only a data record. The other two kinds go on with the notice set,
  // and an implausible File Info record then replaces it with its own.
  if (!buffer.flagByte2Ok(kind)) {
    handling.notice = atRow24(std::string(flagByte2Text(kind)));
    if (kind == RecordKind::kData) return handling;
  }
  switch (kind) {
    case RecordKind::kFileInfo:
      if (plausible(buffer.fileInfoRecord())) {
        handling.step = WmodemStep::kStartTransfer;
      } else {
        handling.notice = atRow24("Damaged File Info record.  Will ignore!");
      }
      break;
    case RecordKind::kStatus:
      // Set whatever the control word is, so the text of a record with an unknown word is shown
      // too.
      handling.showMessage = true;
      handling.step = stepFor(controlWordOf(buffer.statusRecord().controlWord));
      // Only a receiving side has a file to finish: the end-of-file handling
      // on any other would put an end-of-file mark into a file it did not
      // receive, such as the one it is sending.
      if (handling.step == WmodemStep::kBlocksSent && direction != 'R')
        handling.step = WmodemStep::kGoOn;
      break;
    case RecordKind::kData:
      if (direction == 'R') {
        handling.step = WmodemStep::kReceiveBlock;
      } else if (direction != 'S') {
        // A sender drops a stray block without a word; the notice is for a side between transfers,
        // whose direction is '?'.
        handling.notice = atRow24("Current Action is " + std::string(1, direction) +
                                  " - I don't know what to do!");
      }
      break;
  }
  return handling;
}

}  // namespace

WmodemStep stepFor(std::optional<ControlWord> word) {
  if (!word) return WmodemStep::kGoOn;
  switch (*word) {
    case ControlWord::kEsc:
      return WmodemStep::kLeave;
    case ControlWord::kCan:
    case ControlWord::kCon:
      return WmodemStep::kFileEnded;
    case ControlWord::kPau:
      return WmodemStep::kPause;
    case ControlWord::kDon:
      return WmodemStep::kBlocksSent;
    case ControlWord::kMes:
    case ControlWord::kOka:
      return WmodemStep::kGoOn;
  }
  return WmodemStep::kGoOn;
}

Handling dispatchRecord(const ReaderEvent& event, const RecordBuffer& buffer, char direction) {
  switch (event.kind) {
    case ReaderEventKind::kNone:
      return {};
    case ReaderEventKind::kEscape:
      return {.step = WmodemStep::kEscCancel};
    case ReaderEventKind::kInvalidType:
      // The reader sets cancels on the fifth invalid type byte of the run; the fourth and the
      // sixth are only reported.
      return {
          .notice = Notice{.text = "Invalid WMODEM request of " + numberText(event.typeByte) + "(" +
                                   static_cast<char>(event.typeByte) + ") received.  Ignored."},
          .step = event.cancels ? WmodemStep::kEndCancel : WmodemStep::kGoOn};
    case ReaderEventKind::kRecord:
      return handleRecord(event.record, buffer, direction);
  }
  return {};
}

char directionFor(const FileInfoRecord& record) {
  // Any letter but 'R' gives 'R'; plausible() has let only 'S' or 'R' through before a
  // kStartTransfer.
  return record.direction == 'R' ? 'S' : 'R';
}

WmodemStep stepForKey(const Key& key) {
  if (key.empty()) return WmodemStep::kGoOn;
  // An extended key counts as its scan code.
  const int polled = isExtended(key) ? scanOf(key) : static_cast<std::uint8_t>(key.character());
  if (polled == kEscape) return WmodemStep::kEscCancel;
  if (polled == scan::kEnd) return WmodemStep::kEndCancel;
  return WmodemStep::kGoOn;
}

}  // namespace zl
