#pragma once
// The transfer in force (one file, in either direction) and its start, on
// the side that asks for it and on the side that answers a FileInfoRecord.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/file_system.h"
#include "wmodem/records.h"
#include "wmodem/transfer_request.h"

namespace zl {

class Session;
class WmodemLink;

// Values that live for one exchange.
struct ExchangeValues {
  bool hostMode = false;  // this side does what the other side's records ask
  // The file of the previous transfer of this exchange: its descriptions
  // are not sent again. A table row clears it.
  std::string lastFileName{};
  bool remoteInfo = false;  // the transfer was asked for by a received FileInfoRecord
  // The file of the transfer this side asked for last: a record that names
  // it (the other side asking for one of its blocks again) names what this
  // side's user chose. Every other name from the line is confined to the
  // current directory (host_names.h).
  std::string requestedFile{};
  int baud = 0;  // of the line when the exchange began, for the statistics
};

struct Transfer {
  char direction = '?';  // 'S' sending, 'R' receiving, '?' between transfers
  std::string action{};  // "Send" or "Receive"
  std::string fileName{};
  // The number fields as they go into this side's FileInfoRecord.
  std::string blockSizeText{};
  std::string firstBlockText{};
  int blockSize = kExchangeBlockSize;
  int firstBlock = 1;
  std::int64_t blockCount = 0;  // 0 on the receiving side: up to the end of the file
  std::int64_t lastBlock = 0;
  std::int64_t totalBlocks = 0;  // of the local file
  char errorDetection = 'Y';
  int currentBlock = 1;  // the next block to send
  std::unique_ptr<File> file{};
  bool made = false;  // the file to receive into was not there before this transfer

  void closeFile() { file.reset(); }
};

// The action of a transfer in `direction`: "Send" for 'S', else "Receive".
std::string actionFor(char direction);
// A transfer this side asks for.
void takeRequest(Transfer& t, const TransferRequest& request);
// A transfer the other side asks for: this side goes the other way. A
// record that names `requestedFile` (values.requestedFile) as far as its
// name field holds means that file.
void takeFileInfo(Transfer& t, const FileInfoRecord& record, std::string_view requestedFile);

// Closes the transfer's file at its end; one that this transfer made and
// that got nothing (the other side refused or cancelled it) is removed.
void endFile(Session& s, Transfer& t);

// Opens the file (to receive into, creating it when missing), works out
// its blocks, sends the FileInfoRecord unless the other side asked for the
// transfer, and describes it. Returns why the transfer cannot start, once
// the other side has been told (a "CAN" with the reason when it asked);
// the transfer is then over and `t.direction` is '?'.
std::optional<std::string> startTransfer(Session& s, WmodemLink& link, Transfer& t,
                                         ExchangeValues& values);

}  // namespace zl
