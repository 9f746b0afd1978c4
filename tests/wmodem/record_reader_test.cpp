// The record reader on the byte stream, and what a side makes of each
// record and control word.

#include "wmodem/record_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wmodem/record_dispatch.h"

namespace zl {
namespace {

const std::string kFlag(1, '\xFE');

// A record as another copy writes it.
std::string statusRecord(ControlWord word, std::string_view text) {
  RecordBuffer b;
  return std::string(b.putStatusRecord(word, text));
}
std::string dataRecord(int blockSize, int number, std::string_view data) {
  RecordBuffer b(blockSize);
  return std::string(b.putDataRecord(number, data, 'Y'));
}
std::string fileInfoRecord() {
  RecordBuffer b;
  return std::string(b.putFileInfoRecord({'R', "00512", "00003", "1", "REPORT.TXT", 'Y'}));
}
std::string withByte(std::string s, std::size_t at, char value) {
  s.replace(at, 1, 1, value);
  return s;
}

class WmodemReader : public ::testing::Test {
 protected:
  // The events other than kNone that `bytes` give, and what this side,
  // receiving, makes of each.
  std::vector<ReaderEvent> feed(std::string_view bytes) {
    std::vector<ReaderEvent> events;
    for (char byte : bytes) {
      const ReaderEvent event = reader.feed(byte, byteCounter, invalidTypes);
      if (event.kind == ReaderEventKind::kNone) continue;
      events.push_back(event);
      handlings.push_back(dispatchRecord(event, buffer, direction));
    }
    return events;
  }
  Handling feedOne(std::string_view bytes) {
    const std::vector<ReaderEvent> events = feed(bytes);
    EXPECT_EQ(events.size(), 1u);
    return handlings.empty() ? Handling{} : handlings.back();
  }

  RecordBuffer buffer{128};
  RecordReader reader{buffer};
  double byteCounter = 0;
  int invalidTypes = 0;
  char direction = 'R';
  std::vector<Handling> handlings;
};

TEST_F(WmodemReader, FindsEachKindOfRecordAfterNoise) {
  const std::string noise = "line noise\r\n";
  struct Case {
    RecordKind kind;
    std::string record;
    WmodemStep step;
  };
  const Case cases[] = {
      {RecordKind::kFileInfo, fileInfoRecord(), WmodemStep::kStartTransfer},
      {RecordKind::kStatus, statusRecord(ControlWord::kDon, ""), WmodemStep::kBlocksSent},
      {RecordKind::kData, dataRecord(128, 7, std::string("\r\n\x1A", 3)),
       WmodemStep::kReceiveBlock},
  };
  for (const Case& c : cases) {
    byteCounter = 0;
    const std::vector<ReaderEvent> events = feed(noise + c.record);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, ReaderEventKind::kRecord);
    EXPECT_EQ(events[0].record, c.kind);
    EXPECT_EQ(handlings.back().step, c.step);
    EXPECT_FALSE(handlings.back().notice);
    EXPECT_EQ(buffer.bytes().substr(0, c.record.size()), c.record);
    EXPECT_EQ(byteCounter, static_cast<double>(noise.size() + c.record.size()));
    EXPECT_EQ(reader.state(), RecordReader::State::kHunting);
  }
  // Bytes 13, 10 and 26 inside a block arrive unchanged.
  EXPECT_EQ(buffer.dataRecord().blockData.substr(0, 4), std::string("\r\n\x1A\0", 4));
  EXPECT_TRUE(buffer.checksumMatches('Y'));
}

TEST_F(WmodemReader, RawEscCancelsOnlyBeforeAnythingIsCounted) {
  EXPECT_EQ(feedOne("\x1B").step, WmodemStep::kEscCancel);
  EXPECT_EQ(byteCounter, 0);
  EXPECT_TRUE(feed("x\x1B").empty());
  EXPECT_EQ(byteCounter, 2);
}

TEST_F(WmodemReader, BadTypeBytesAreReportedAndTheFifthCancels) {
  const Handling first = feedOne(kFlag + "A");
  EXPECT_EQ(first.notice->text, "Invalid WMODEM request of  65 (A) received.  Ignored.");
  EXPECT_FALSE(first.notice->atRow24);
  EXPECT_EQ(first.step, WmodemStep::kGoOn);
  // The held 254 is not counted, the bad type byte is.
  EXPECT_EQ(byteCounter, 1);

  // A second 254 is no type either, but it may begin the next record (a
  // reader out of step meets "254 254" at every boundary): it is held, and
  // the record after a doubled flag byte is read.
  const std::vector<ReaderEvent> doubled = feed(kFlag + statusRecord(ControlWord::kMes, "hi"));
  ASSERT_EQ(doubled.size(), 2u);
  EXPECT_EQ(doubled[0].kind, ReaderEventKind::kInvalidType);
  EXPECT_EQ(doubled[0].typeByte, 254);
  EXPECT_EQ(doubled[1].kind, ReaderEventKind::kRecord);
  EXPECT_EQ(doubled[1].record, RecordKind::kStatus);

  EXPECT_EQ(feedOne(kFlag + std::string(1, '\0')).step, WmodemStep::kGoOn);
  EXPECT_EQ(feedOne(kFlag + "\x04").step, WmodemStep::kGoOn);
  EXPECT_EQ(invalidTypes, 4);
  EXPECT_EQ(feedOne(kFlag + "\x7F").step, WmodemStep::kEndCancel);
  // Only the fifth of the run cancels.
  EXPECT_EQ(feedOne(kFlag + "\x7F").step, WmodemStep::kGoOn);
  EXPECT_EQ(invalidTypes, 6);
}

TEST_F(WmodemReader, MissingSecondFlagByte) {
  struct Case {
    std::string record;
    std::string notice;
    WmodemStep step;
    bool showMessage;
  };
  const std::string status = statusRecord(ControlWord::kCon, "");
  const std::string data = dataRecord(128, 1, "abc");
  const Case cases[] = {
      {withByte(fileInfoRecord(), 39, 'x'),
       "Flagbyte 2 error on File Info record.  Will try anyway.", WmodemStep::kStartTransfer,
       false},
      {withByte(status, 85, 'x'), "Status record Flagbyte 2 error.  Trying to execute.",
       WmodemStep::kFileEnded, true},
      {withByte(data, 133, 'x'), "Missing Flagbyte 2 on Data Record.  Will ignore!",
       WmodemStep::kGoOn, false},
  };
  // A "FileInfoRecord" whose fields no writer puts there (a 254 and a 1
  // found in the data of a block, or damage) is not acted on.
  std::string cutFromData = kFlag + "\x01" + std::string(37, '\x9c') + kFlag;
  const Case ignored[] = {
      {cutFromData, "Damaged File Info record.  Will ignore!", WmodemStep::kGoOn, false},
      {withByte(withByte(fileInfoRecord(), 2, 'x'), 39, 'x'),
       "Damaged File Info record.  Will ignore!", WmodemStep::kGoOn, false},
      {withByte(fileInfoRecord(), 5, '\x05'), "Damaged File Info record.  Will ignore!",
       WmodemStep::kGoOn, false},
  };
  std::vector<Case> all(std::begin(cases), std::end(cases));
  all.insert(all.end(), std::begin(ignored), std::end(ignored));
  for (const Case& c : all) {
    const Handling h = feedOne(c.record);
    ASSERT_TRUE(h.notice) << c.notice;
    EXPECT_EQ(h.notice->text, c.notice);
    EXPECT_TRUE(h.notice->atRow24);
    EXPECT_EQ(h.step, c.step) << c.notice;
    EXPECT_EQ(h.showMessage, c.showMessage) << c.notice;
  }
}

TEST_F(WmodemReader, ARecordCutShortTakesTheNextRecordsBytes) {
  const std::string status = statusRecord(ControlWord::kMes, "hello");
  const std::string data = dataRecord(128, 2, std::string(128, 'd'));
  const std::vector<ReaderEvent> events =
      feed(status.substr(0, 76) + data + statusRecord(ControlWord::kDon, ""));
  // The status record is completed by the first ten bytes of the block and
  // fails its flag byte check; the rest of the block is noise up to its
  // closing 254, which the reader takes for the start of a record. The
  // "DON" after it begins with 254 too: the reader is back in step there.
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].record, RecordKind::kStatus);
  EXPECT_EQ(handlings[0].notice->text, "Status record Flagbyte 2 error.  Trying to execute.");
  EXPECT_EQ(handlings[0].step, WmodemStep::kGoOn);
  EXPECT_EQ(events[1].kind, ReaderEventKind::kInvalidType);
  EXPECT_EQ(events[1].typeByte, 254);
  EXPECT_EQ(events[2].kind, ReaderEventKind::kRecord);
  EXPECT_EQ(handlings[2].step, WmodemStep::kBlocksSent);
  EXPECT_EQ(reader.state(), RecordReader::State::kHunting);
  // Cut short at the end, a record waits for its remaining bytes.
  feed(data.substr(0, 100));
  EXPECT_EQ(reader.state(), RecordReader::State::kCollecting);
  EXPECT_EQ(reader.pending(), 100u);
  EXPECT_EQ(feed(data.substr(100)).size(), 1u);
}

TEST_F(WmodemReader, DataRecordLengthFollowsTheLayout) {
  buffer.layoutRecords(512);
  EXPECT_TRUE(feed(dataRecord(128, 1, "x")).empty());
  EXPECT_EQ(reader.state(), RecordReader::State::kCollecting);
  reader.reset();
  EXPECT_EQ(feed(dataRecord(512, 1, "x")).size(), 1u);
}

TEST_F(WmodemReader, DataRecordByDirection) {
  const std::string data = dataRecord(128, 1, "x");
  direction = 'S';
  const Handling sending = feedOne(data);
  EXPECT_EQ(sending.step, WmodemStep::kGoOn);
  EXPECT_FALSE(sending.notice);
  direction = '?';
  const Handling between = feedOne(data);
  EXPECT_EQ(between.step, WmodemStep::kGoOn);
  EXPECT_EQ(between.notice->text, "Current Action is ? - I don't know what to do!");
  EXPECT_TRUE(between.notice->atRow24);
}

TEST_F(WmodemReader, ControlWords) {
  struct Case {
    std::string word;
    WmodemStep step;
  };
  const Case cases[] = {
      {"ESC", WmodemStep::kLeave},      {"CAN", WmodemStep::kFileEnded},
      {"CON", WmodemStep::kFileEnded},  {"PAU", WmodemStep::kPause},
      {"DON", WmodemStep::kBlocksSent}, {"MES", WmodemStep::kGoOn},
      {"OKA", WmodemStep::kGoOn},       {"XYZ", WmodemStep::kGoOn},
      {"don", WmodemStep::kGoOn},
  };
  for (const Case& c : cases) {
    std::string record = statusRecord(ControlWord::kMes, "text");
    record.replace(2, 3, c.word);
    const Handling h = feedOne(record);
    EXPECT_EQ(h.step, c.step) << c.word;
    EXPECT_TRUE(h.showMessage) << c.word;
    EXPECT_FALSE(h.notice) << c.word;
  }
  // A side that is not receiving has no file to finish.
  for (char notReceiving : {'S', '?'}) {
    direction = notReceiving;
    EXPECT_EQ(feedOne(statusRecord(ControlWord::kDon, "")).step, WmodemStep::kGoOn);
  }
  for (const ControlWordText& entry : kControlWords)
    EXPECT_EQ(controlWordOf(wireText(entry.word)), entry.word) << entry.text;
  EXPECT_EQ(bufferFullText(80), "My buffer is 80% full.  Please wait.");
}

TEST(WmodemKeys, EscAndEndCancel) {
  struct Case {
    Key key;
    WmodemStep step;
  };
  const Case cases[] = {
      {'\x1B', WmodemStep::kEscCancel},
      {extendedKey(scan::kEnd), WmodemStep::kEndCancel},
      {'O', WmodemStep::kEndCancel},
      {'o', WmodemStep::kGoOn},
      {extendedKey(scan::kPgUp), WmodemStep::kGoOn},
      {Key{}, WmodemStep::kGoOn},
  };
  for (const Case& c : cases)
    EXPECT_EQ(stepForKey(c.key), c.step) << c.key.text() << " scan " << scanOf(c.key);
}

}  // namespace
}  // namespace zl
