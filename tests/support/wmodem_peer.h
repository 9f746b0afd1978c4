#pragma once
// The far end of a WMODEM transfer, written from the record layouts alone:
// records as another copy writes them, what the program sends cut back into
// records, and two small far ends that answer the program's records: one
// that receives a file the program sends, one that sends a file the program
// receives. Both are byte-in, byte-out, so the rig drives them from the
// program's writes and the line simulator runs drive them from a terminal.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wmodem/record_reader.h"
#include "wmodem/records.h"

namespace zl::test {

std::string fileInfoBytes(const FileInfoRecord& fields);
std::string statusBytes(ControlWord word, std::string_view text = {});
std::string dataBytes(int blockSize, int number, std::string_view data, char errorDetection = 'Y');

// One record the program sent.
struct PeerRecord {
  RecordKind kind{};
  std::string bytes{};
  int blockSize = kExchangeBlockSize;

  FileInfoRecord fileInfo() const;
  std::string word() const;  // the control word of a StatusRecord
  std::string text() const;  // its message without trailing blanks
  int block() const;         // the number of a DataRecord
  std::string data() const;  // its block
};

// Cuts the program's bytes into records, leaving out FileInfoRecords no
// writer could have written. A DataRecord is as long as the block size of
// the last FileInfoRecord the program sent, or the one set.
class RecordTap {
 public:
  std::vector<PeerRecord> feed(std::string_view bytes);
  void setBlockSize(int blockSize) { buffer_.layoutRecords(blockSize); }

 private:
  RecordBuffer buffer_;
  RecordReader reader_{buffer_};
  double counted_ = 1;  // never 0: a raw Esc is noise to a tap
  int invalidTypes_ = 0;
};

// Receives the file the program sends: stores each intact block, asks for
// the highest block of the announced range (up to the end of the file the
// program describes) that it lacks after each "DON", and confirms with
// "CON" when it has them all.
class FarEndReceiver {
 public:
  // What the program sent; returns the far end's answer.
  std::string take(std::string_view bytes);
  // The far end asks for the transfer itself: the program announces none.
  void expect(const FileInfoRecord& asked);
  bool confirmed() const { return confirmed_; }
  bool cancelled() const { return cancelled_; }
  bool done() const { return confirmed_ || cancelled_; }
  // The blocks received, each at its place.
  const std::string& file() const { return file_; }
  const std::vector<PeerRecord>& records() const { return records_; }
  const std::vector<int>& requests() const { return requests_; }

 private:
  std::string answer(const PeerRecord& record);
  void announce(const FileInfoRecord& fields);
  // The last block of the transfer: as described, else as announced.
  int lastBlock() const { return describedLast_.value_or(last_); }

  RecordTap tap_;
  FileInfoRecord announced_{};
  int blockSize_ = kExchangeBlockSize;
  int first_ = 1;
  int last_ = 0;
  std::vector<bool> received_;
  std::string transferText_;  // the program's first description
  std::optional<int> describedLast_;
  std::string file_;
  std::vector<PeerRecord> records_;
  std::vector<int> requests_;
  bool confirmed_ = false;
  bool cancelled_ = false;
};

// Sends a file the program receives: describes it once, streams the blocks
// the program asks for, stops after "PAU" until the program's next byte,
// sends one block again for each request, and "DON" after each run.
class FarEndSender {
 public:
  explicit FarEndSender(std::string file) : file_(std::move(file)) {}
  // What the program sent.
  void take(std::string_view bytes);
  // What goes out now, up to `room` bytes.
  std::string next(std::size_t room);
  // Called with each block's record before it goes out; what it returns
  // goes instead (nothing: the record is lost).
  std::function<std::string(int block, std::string record)> onBlock;

  bool confirmed() const { return confirmed_; }
  bool cancelled() const { return cancelled_; }
  bool done() const { return confirmed_ || cancelled_; }
  const std::vector<PeerRecord>& records() const { return records_; }

 private:
  void startRun(const FileInfoRecord& asked);

  std::string file_;
  RecordTap tap_;
  std::vector<PeerRecord> records_;
  int blockSize_ = kExchangeBlockSize;
  char errorDetection_ = 'Y';
  int nextBlock_ = 0;
  int lastBlock_ = -1;  // of the run in progress; below nextBlock_: none
  bool donPending_ = false;
  bool described_ = false;
  bool paused_ = false;
  std::string out_;
  bool confirmed_ = false;
  bool cancelled_ = false;
};

// The file as a receiver keeps it: padded with zero bytes to whole blocks,
// then the end-of-file mark unless its last 128 bytes hold one.
std::string receivedForm(const std::string& file, int blockSize);

}  // namespace zl::test
