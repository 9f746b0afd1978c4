// The program receives a file from a far end that sends it.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "console/cp437.h"
#include "support/same_bytes.h"
#include "wmodem_rig.h"

namespace zl::test {
namespace {

// What the line does to a block's record on one of its ways over.
enum class Fate { kArrives, kLost, kDamaged, kRenumbered0 };

struct Losses {
  // Per block, the fates of its first, second, ... trip.
  std::map<int, std::vector<Fate>> trips;
  std::map<int, int> taken{};

  std::string apply(int block, std::string record) {
    const std::vector<Fate>& fates = trips[block];
    const std::size_t trip = static_cast<std::size_t>(taken[block]++);
    switch (trip < fates.size() ? fates[trip] : Fate::kArrives) {
      case Fate::kArrives:
        return record;
      case Fate::kLost:
        return {};
      case Fate::kDamaged:
        record[4 + 10] ^= 0x40;
        return record;
      case Fate::kRenumbered0:
        record[2] = record[3] = 0;
        return record;
    }
    return record;
  }
};

struct Received {
  std::vector<int> requests;  // blocks asked for again, in order
  std::string file;
  std::string screen;
  bool confirmed = false;
};

Received receive(const std::string& data, Losses losses, char errorDetection = 'Y') {
  WmodemRig t;
  FarEndSender far(data);
  far.onBlock = [&](int block, std::string record) {
    return losses.apply(block, std::move(record));
  };
  t.connect(far);
  t.startTransfer(request('R', "GOT.BIN", "1", "0", "512", errorDetection));
  t.rig.runFor(120);
  Received got;
  for (const PeerRecord& r : far.records())
    if (r.kind == RecordKind::kFileInfo && r.fileInfo().blockCount == "1    ")
      got.requests.push_back(fieldNumber(r.fileInfo().firstBlock));
  got.file = t.rig.readFile("GOT.BIN");
  got.screen = t.rig.screenText();
  got.confirmed = far.confirmed();
  EXPECT_EQ(t.outcomes, std::vector<FileOutcome>{FileOutcome::kEnded});
  return got;
}

const std::string kSixBlocks = randomFile(6 * 512 - 100, 11);

TEST(ReceivingSide, AsksForWhatIsMissingUntilItHasAll) {
  using enum Fate;
  struct Case {
    const char* name;
    Losses losses;
    std::vector<int> requests;
    std::vector<const char*> shown;
  };
  const Case cases[] = {
      {"nothing lost", {}, {}, {"Block   Rcvd= 6    Wanted= 6    Missing= 0"}},
      {"3 lost",
       {{{3, {kLost}}}},
       {3},
       {"Missed block 3", "Now missing 1 blocks.", "REQUESTING BLOCK 3     AGAIN."}},
      {"3 and 6 lost: the last noted first", {{{3, {kLost}}, {6, {kLost}}}}, {6, 3}, {}},
      {"a bad checksum names the block that was due",
       {{{2, {kDamaged}}}},
       {2},
       {"═ BAD Checksum in Blk2 ═"}},
      // A damaged block whose own number may be wrong: the blocks before it
      // that never came are still asked for, and it too.
      {"2 and 3 lost, 4 damaged", {{{2, {kLost}}, {3, {kLost}}, {4, {kDamaged}}}}, {4, 3, 2}, {}},
      {"3 lost again when asked for", {{{3, {kLost, kLost}}}}, {3, 3}, {}},
      {"the last block lost", {{{6, {kLost}}}}, {6}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Received got = receive(kSixBlocks, c.losses);
    EXPECT_EQ(got.requests, c.requests);
    EXPECT_TRUE(got.confirmed);
    EXPECT_TRUE(sameBytes(got.file, receivedForm(kSixBlocks, 512)));
    for (const char* text : c.shown) EXPECT_NE(got.screen.find(text), std::string::npos) << text;
  }
}

TEST(ReceivingSide, WithoutErrorDetectionKeepsWhatComes) {
  using enum Fate;
  // A damaged block is stored as it came.
  Received got = receive(kSixBlocks, {{{2, {kDamaged}}}}, 'N');
  EXPECT_TRUE(got.requests.empty());
  std::string damaged = receivedForm(kSixBlocks, 512);
  damaged[512 + 10] ^= 0x40;
  EXPECT_TRUE(sameBytes(got.file, damaged));
  // A block number before the first block is damage: nothing is written
  // before the start of the file, and the block is asked for.
  got = receive(kSixBlocks, {{{2, {kRenumbered0}}}}, 'N');
  EXPECT_EQ(got.requests, std::vector<int>{2});
  EXPECT_TRUE(sameBytes(got.file, receivedForm(kSixBlocks, 512)));
}

// An existing longer file keeps what lies past the last block written,
// before the end-of-file mark; nothing is cut at a 26 near the end.
TEST(ReceivingSide, WritesBlocksInPlaceAndMarksTheEnd) {
  WmodemRig t;
  const std::string data(512 + 100, '\x1a');
  t.rig.writeFile("GOT.BIN", std::string(3 * 512, 'o'));
  FarEndSender far(data);
  t.connect(far);
  t.startTransfer(request('R', "GOT.BIN"));
  t.rig.runFor(60);
  std::string want = receivedForm(data, 512);
  want.pop_back();
  want += std::string(512, 'o') + '\x1a';
  EXPECT_TRUE(sameBytes(t.rig.readFile("GOT.BIN"), want));
}

// The end-of-file mark goes at the first 26 in the file's last 128 bytes,
// after the end only without one there: a file received again onto its own
// copy stays as it was, and a text file that ends with its own mark gets no
// second one.
TEST(ReceivingSide, MarksTheEndOnlyWhereNoMarkIs) {
  const std::string text(1000, 'a');
  struct Case {
    const char* name;
    std::string data;
    std::string before;  // the file already there
    std::string after;
  };
  const Case cases[] = {
      {"a new file", text, "", text + std::string(24, '\0') + '\x1a'},
      {"received again", text, text + std::string(24, '\0') + '\x1a',
       text + std::string(24, '\0') + '\x1a'},
      {"its own mark near the end", text + '\x1a', "", text + '\x1a' + std::string(23, '\0')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WmodemRig t;
    if (!c.before.empty()) t.rig.writeFile("GOT.BIN", c.before);
    FarEndSender far(c.data);
    t.connect(far);
    t.startTransfer(request('R', "GOT.BIN"));
    t.rig.runFor(60);
    EXPECT_TRUE(far.confirmed());
    EXPECT_TRUE(sameBytes(t.rig.readFile("GOT.BIN"), c.after));
  }
}

// A burst that fills the receive buffer pauses the sender once; the
// receiver says "OKA" when it has read its buffer empty.
TEST(ReceivingSide, PausesTheSenderWhileItsBufferIsFull) {
  WmodemRig t;
  const std::string data = randomFile(20 * 512, 12);
  FarEndSender far(data);
  t.connect(far);
  t.startTransfer(request('R', "GOT.BIN"));
  t.rig.runFor(60);
  EXPECT_EQ(words(far.records()),
            (std::vector<std::string>{"MES", "MES", "PAU", "OKA", "CON", "ESC"}));
  const std::string paused = far.records()[3].text();
  const int level = fieldNumber(paused.substr(std::string_view("My buffer is").size()));
  EXPECT_GE(level, 80);
  EXPECT_EQ(paused, bufferFullText(level));
  EXPECT_EQ(far.records()[4].text(), "Buffer now okay.  Requesting more.");
  EXPECT_TRUE(sameBytes(t.rig.readFile("GOT.BIN"), receivedForm(data, 512)));
  EXPECT_FALSE(t.rig.session.state.wmodemPaused);
}

// The last record before a pause arrives damaged: no block is stored after
// the "PAU", yet the sender is let go on once the buffer is empty.
TEST(ReceivingSide, LetsThePausedSenderGoOnWhenTheLineIsIdle) {
  WmodemRig t;
  const std::string data = randomFile(10 * 512, 13);
  FarEndSender far(data);
  Losses losses{{{8, {Fate::kDamaged}}}};
  far.onBlock = [&](int block, std::string record) {
    return losses.apply(block, std::move(record));
  };
  t.connect(far);
  t.rig.session.state.wmodemPaused = true;  // from an earlier file
  t.startTransfer(request('R', "GOT.BIN", "1", "0", "3686"));
  t.rig.runFor(60);
  EXPECT_TRUE(far.confirmed());
  EXPECT_TRUE(sameBytes(t.rig.readFile("GOT.BIN"), receivedForm(data, 3686)));
}

// The line or the disk fails during the transfer.
TEST(ReceivingSide, Failures) {
  const std::string data = randomFile(4 * 512, 14);
  struct LineFailure {
    ErrorCode code;
    bool pausesTheSender;  // with the overflow "PAU"
  };
  // A device error starts the reader again; an overflow makes the sender
  // wait. Either way the blocks lost are asked for again.
  const LineFailure failures[] = {{ErrorCode::DeviceIoError, false},
                                  {ErrorCode::CommBufferOverflow, true}};
  for (const LineFailure& f : failures) {
    SCOPED_TRACE(static_cast<int>(f.code));
    WmodemRig t;
    FarEndSender far(data);
    int trips = 0;
    far.onBlock = [&](int block, std::string record) {
      if (block == 2 && trips++ == 0) t.rig.wire.failNextRead = f.code;
      return record;
    };
    t.connect(far);
    t.startTransfer(request('R', "GOT.BIN"));
    t.rig.runFor(60);
    std::vector<std::string> said;
    for (const PeerRecord& r : far.records())
      if (r.kind == RecordKind::kStatus) said.push_back(r.word() + " " + r.text());
    const std::string overflowPause = "PAU " + std::string(kOverflowText);
    EXPECT_EQ(std::count(said.begin(), said.end(), overflowPause), f.pausesTheSender ? 1 : 0);
    EXPECT_TRUE(far.confirmed());
    EXPECT_TRUE(sameBytes(t.rig.readFile("GOT.BIN"), receivedForm(data, 512)));
  }
  {
    SCOPED_TRACE("a full disk: the exchange ends by the Esc path");
    WmodemRig t;
    t.rig.files.failWritesAfter("GOT.BIN", 1000, ErrorCode::DiskFull);
    FarEndSender far(data);
    t.connect(far);
    t.startTransfer(request('R', "GOT.BIN"));
    t.rig.runFor(60);
    EXPECT_TRUE(t.shows("═══ DISK IS FULL ═══")) << t.rig.screenText();
    EXPECT_EQ(words(far.records()).back(), "ESC");
    EXPECT_EQ(t.outcomes, std::vector<FileOutcome>{FileOutcome::kLeft});
    EXPECT_TRUE(t.returned);
  }
}

// A file the other side cannot send leaves nothing behind here: no empty
// file of its name is made, and one that was there stays.
TEST(ReceivingSide, ARefusedFileLeavesNoFile) {
  for (const bool wasThere : {false, true}) {
    SCOPED_TRACE(wasThere ? "was there" : "new");
    WmodemRig t;
    if (wasThere) t.rig.writeFile("GOT.BIN", "");
    t.rig.wire.onWrite = [&](const std::string& bytes) {
      if (bytes.size() == kFileInfoLength)
        t.rig.receive(statusBytes(ControlWord::kCan, "Cannot open GOT.BIN: File not found."));
    };
    t.startTransfer(request('R', "GOT.BIN"));
    t.rig.runFor(20);
    EXPECT_EQ(t.outcomes, std::vector<FileOutcome>{FileOutcome::kEnded});
    EXPECT_TRUE(t.shows("Cannot open GOT.BIN: File not found.")) << t.rig.screenText();
    EXPECT_EQ(t.rig.dir.exists("GOT.BIN"), wasThere);
  }
}

}  // namespace
}  // namespace zl::test
