#include "wmodem/transfer.h"

#include <utility>

#include "console/cp437.h"
#include "session/core/error_handler.h"
#include "session/core/seconds_clock.h"
#include "session/core/session.h"
#include "wmodem/block_range.h"
#include "wmodem/host_names.h"
#include "wmodem/link.h"
#include "wmodem/record_dispatch.h"
#include "wmodem/transfer_texts.h"

namespace zl {

namespace {

void setNumbers(Transfer& t, std::string blockSize, std::string firstBlock,
                std::string_view blockCount) {
  t.blockSize = fieldNumber(blockSize);
  t.firstBlock = fieldNumber(firstBlock);
  t.blockCount = fieldNumber(blockCount);
  t.blockSizeText = std::move(blockSize);
  t.firstBlockText = std::move(firstBlock);
}

// Opens the transfer's file; the reason when it cannot be. A file to send
// must be there (and only read): a missing one made empty would go out as
// a block of zeros, reported as a file moved.
std::optional<std::string> openFile(Session& s, Transfer& t, bool sending) {
  t.closeFile();
  try {
    t.made = !sending && !s.io.files.exists(t.fileName);
    t.file = s.io.files.open(t.fileName, sending ? OpenMode::Read : OpenMode::Random);
    return std::nullopt;
  } catch (const PlatformError& e) {
    resumeHere(s, e, Location::WmodemOpen);
    std::string why = fileErrorText(e.code());
    if (why.empty()) why = errorCodeMessage(e.code());
    return "Cannot open " + t.fileName + ": " + why + ".";
  }
}

// The two descriptions for the other user, unless this file was described
// by the transfer before.
void describeTransfer(Session& s, WmodemLink& link, const Transfer& t, ExchangeValues& values) {
  if (t.fileName != values.lastFileName) {
    link.sendStatusRecord(ControlWord::kMes,
                          transferDescription(t.action, t.fileName, t.firstBlock, t.lastBlock,
                                              t.blockCount, t.blockSize, t.errorDetection));
    link.sendStatusRecord(ControlWord::kMes, fileDescription(todayText(s), timeOfDayText(s),
                                                             t.file->length(), t.file->stamp()));
  }
  values.lastFileName = t.fileName;
}

std::optional<std::string> refuse(Session& s, WmodemLink& link, Transfer& t, ExchangeValues& values,
                                  std::string why) {
  t.closeFile();
  t.direction = '?';
  const bool asked = values.remoteInfo;
  values.remoteInfo = false;
  if (asked) {
    link.sendStatusRecord(ControlWord::kCan, why);
    s.con.writeLine();
  } else {
    s.con.writeLine();
    s.con.writeLine(cp("═══ ") + why);
  }
  // Nothing of this file has moved: no statistics for it.
  link.resetByteCounter();
  return why;
}

}  // namespace

void endFile(Session& s, Transfer& t) {
  const bool nothingCame = t.file && t.made && t.file->length() == 0;
  t.closeFile();
  t.made = false;
  if (!nothingCame) return;
  try {
    s.io.files.remove(t.fileName);
  } catch (const PlatformError&) {
    // An empty file left behind is no loss.
  }
}

std::string actionFor(char direction) {
  return direction == 'S' ? "Send" : "Receive";
}

void takeRequest(Transfer& t, const TransferRequest& request) {
  t.direction = request.direction;
  t.action = actionFor(request.direction);
  t.fileName = request.fileName;
  setNumbers(t, request.blockSize, request.firstBlock, request.blockCount);
  t.errorDetection = request.errorDetection;
}

void takeFileInfo(Transfer& t, const FileInfoRecord& record, std::string_view requestedFile) {
  t.direction = directionFor(record);
  t.action = actionFor(t.direction);
  t.fileName = record.fileName;
  // A name longer than the record's field comes back cut short.
  if (!requestedFile.empty() && withoutTrailingBlanks(t.fileName) ==
                                    withoutTrailingBlanks(requestedFile.substr(0, kFileNameWidth)))
    t.fileName = requestedFile;
  setNumbers(t, record.blockSize, record.firstBlock, record.blockCount);
  t.errorDetection = record.errorDetection;
}

std::optional<std::string> startTransfer(Session& s, WmodemLink& link, Transfer& t,
                                         ExchangeValues& values) {
  t.fileName = std::string(withoutTrailingBlanks(t.fileName));
  // No transfer runs until it is set up: a failure on the way leaves none
  // half made.
  const char direction = std::exchange(t.direction, '?');
  const bool sending = direction == 'S';
  // The block size and first block come first: nothing may divide by a
  // block size of 0 or open a file for a transfer that cannot be.
  if (auto why = blockRefusal(0, t.blockSize, t.firstBlock, 0, false))
    return refuse(s, link, t, values, *why);
  if (values.remoteInfo && t.fileName != values.requestedFile)
    if (auto why = remoteNameRefusal(s, t.fileName)) return refuse(s, link, t, values, *why);
  if (auto why = openFile(s, t, sending)) return refuse(s, link, t, values, *why);
  link.startTiming();
  const std::uint64_t length = t.file->length();
  if (auto why = blockRefusal(static_cast<std::int64_t>(length), t.blockSize, t.firstBlock,
                              static_cast<int>(t.blockCount), sending))
    return refuse(s, link, t, values, *why);

  const BlockRange range = planBlocks(static_cast<std::int64_t>(length), t.blockSize, t.firstBlock,
                                      static_cast<int>(t.blockCount), sending);
  t.totalBlocks = range.totalBlocks;
  t.blockCount = range.blockCount;
  t.lastBlock = range.lastBlock;
  if (!values.remoteInfo)
    link.sendFileInfoRecord({direction, t.blockSizeText, t.firstBlockText,
                             numberField(t.blockCount), t.fileName, t.errorDetection});
  values.remoteInfo = false;
  link.layoutRecords(t.blockSize);
  t.currentBlock = t.firstBlock;
  t.direction = direction;
  describeTransfer(s, link, t, values);
  return std::nullopt;
}

}  // namespace zl
