// The program sends a file to a far end that receives it.

#include <gtest/gtest.h>

#include "console/cp437.h"
#include "support/same_bytes.h"
#include "wmodem_rig.h"

namespace zl::test {
namespace {

TEST(SendingSide, SendsTheBlocksOfItsRange) {
  struct Case {
    std::size_t length;
    const char* first;
    const char* count;
    std::vector<int> blocks;
    const char* countField;  // as the FileInfoRecord carries it
  };
  const Case cases[] = {
      {1300, "1", "0", {1, 2, 3}, " 3   "},
      {10 * 512, "3", "0", {3, 4, 5, 6, 7, 8, 9, 10}, " 8   "},
      {10 * 512, "00002", "00003", {2, 3, 4}, " 3   "},
      // The end of the file stops a range that goes past it.
      {10 * 512, "9", "5", {9, 10}, " 5   "},
      // An empty file goes out as one block of zeros.
      {0, "1", "0", {1}, " 0   "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.length) + " bytes from " + c.first);
    FileOutcome outcome{};
    {
      WmodemRig t;
      const std::string data = randomFile(c.length, 7);
      t.rig.writeFile("DATA.BIN", data);
      FarEndReceiver far;
      t.connect(far);
      t.startTransfer(request('S', "DATA.BIN", c.first, c.count));
      t.rig.runFor(60);
      ASSERT_EQ(t.outcomes.size(), 1u);
      outcome = t.outcomes[0];
      const FileInfoRecord announced = far.records().at(0).fileInfo();
      EXPECT_EQ(announced.direction, 'S');
      EXPECT_EQ(announced.firstBlock, fieldText(c.first, 5));
      EXPECT_EQ(announced.blockCount, c.countField);
      EXPECT_EQ(withoutTrailingBlanks(announced.fileName), "DATA.BIN");
      EXPECT_EQ(blocks(far.records()), c.blocks);
      EXPECT_EQ(words(far.records()), (std::vector<std::string>{"MES", "MES", "DON", "ESC"}));
      EXPECT_TRUE(far.confirmed());
      // Each block at its place, the last one filled up with zero bytes.
      for (int n : c.blocks) {
        const std::size_t at = static_cast<std::size_t>(n - 1) * 512;
        std::string want = at < data.size() ? data.substr(at, 512) : "";
        want.resize(512, '\0');
        EXPECT_TRUE(sameBytes(far.file().substr(at, 512), want)) << "block " << n;
      }
      EXPECT_TRUE(t.shows("elapsed time for")) << t.rig.screenText();
      EXPECT_TRUE(t.shows("WMODEM now cancelled"));
    }
    EXPECT_EQ(outcome, FileOutcome::kEnded);
  }
}

// A cable without carrier detect never has a call that ends: the file goes
// out whole.
TEST(SendingSide, SendsOverALineWithoutCarrierDetect) {
  WmodemRig t;
  t.rig.wire.lines.dcd = false;
  const std::string data = randomFile(5 * 512, 9);
  t.rig.writeFile("DATA.BIN", data);
  FarEndReceiver far;
  t.connect(far);
  t.startTransfer(request('S', "DATA.BIN"));
  t.rig.runFor(60);
  EXPECT_EQ(t.outcomes, std::vector<FileOutcome>{FileOutcome::kEnded}) << t.rig.screenText();
  EXPECT_EQ(blocks(far.records()), (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_FALSE(t.shows("═══ Carrier Lost ═══"));
}

// A file to send that is not there is refused before anything goes out;
// none is made in its place.
TEST(SendingSide, RefusesAFileThatIsNotThere) {
  WmodemRig t;
  FarEndReceiver far;
  t.connect(far);
  t.startTransfer(request('S', "NOTHERE.BIN"));
  t.rig.runFor(10);
  EXPECT_TRUE(t.shows("═══ Cannot open NOTHERE.BIN: File not found.")) << t.rig.screenText();
  EXPECT_TRUE(blocks(far.records()).empty());
  EXPECT_EQ(words(far.records()), std::vector<std::string>{"ESC"});
  EXPECT_FALSE(t.rig.dir.exists("NOTHERE.BIN"));
}

TEST(SendingSide, DescribesTheFileToTheOtherUser) {
  WmodemRig t;
  t.rig.writeFile("REPORT.TXT", std::string(20 * 512, 'r'));
  FarEndReceiver far;
  t.connect(far);
  t.startTransfer(request('S', "REPORT.TXT"));
  t.rig.runFor(60);
  ASSERT_GE(far.records().size(), 3u);
  EXPECT_EQ(far.records()[1].text(),
            "Send REPORT.TXT 1-20 (20 blocks) Blksize=512 Error Detection=Y");
  EXPECT_TRUE(far.records()[2].text().starts_with("4.0 ")) << far.records()[2].text();
  EXPECT_NE(far.records()[2].text().find("  10240 bytes long   Last updated "), std::string::npos);
  // The messages sent are shown too, and the block count as it goes.
  EXPECT_TRUE(t.shows(" Send REPORT.TXT 1-20 (20 blocks) Blksize=512 Error Detection=Y"));
  EXPECT_TRUE(t.shows("Sending block ═══ 20 ═══")) << t.rig.screenText();
}

TEST(SendingSide, SendsARequestedBlockAgainThenDon) {
  // The second name is longer than the record's name field: the request
  // names it cut short, and still means this file.
  for (const char* name : {"DATA.BIN", "A_NAME_LONGER_THAN_TWENTY.BIN"}) {
    SCOPED_TRACE(name);
    WmodemRig t;
    const std::string data = randomFile(5 * 512, 3);
    t.rig.writeFile(name, data);
    FarEndReceiver far;
    int dropped = 0;
    // Block 4 is lost on its first way over.
    t.rig.wire.onWrite = [&](const std::string& bytes) {
      std::string passed = bytes;
      if (bytes.size() == 518 && bytes[2] == 4 && dropped++ == 0) passed.clear();
      t.rig.receive(far.take(passed));
    };
    t.startTransfer(request('S', name));
    t.rig.runFor(60);
    EXPECT_EQ(far.requests(), std::vector<int>{4});
    EXPECT_EQ(blocks(far.records()), (std::vector<int>{1, 2, 3, 5, 4})) << t.rig.screenText();
    EXPECT_EQ(words(far.records()), (std::vector<std::string>{"MES", "MES", "DON", "DON", "ESC"}));
    EXPECT_TRUE(sameBytes(far.file(), data));
  }
}

// "PAU" holds the stream until the receiver's next byte.
TEST(SendingSide, PausesUntilTheReceiverSpeaksAgain) {
  WmodemRig t;
  t.rig.writeFile("DATA.BIN", randomFile(10 * 512, 4));
  FarEndReceiver far;
  t.rig.wire.onWrite = [&](const std::string& bytes) {
    std::string answer = far.take(bytes);
    if (blocks(far.records()).size() == 2 && bytes.size() == 518)
      answer += statusBytes(ControlWord::kPau, "My buffer is 85% full.  Please wait.");
    t.rig.receive(answer);
  };
  t.startTransfer(request('S', "DATA.BIN"));
  t.rig.runFor(60);
  EXPECT_EQ(blocks(far.records()).size(), 2u);
  EXPECT_TRUE(t.shows(" My buffer is 85% full.  Please wait.")) << t.rig.screenText();
  t.rig.receive(statusBytes(ControlWord::kOka, "Buffer now okay.  Requesting more."));
  t.rig.runFor(60);
  EXPECT_EQ(blocks(far.records()).size(), 10u);
  EXPECT_TRUE(far.confirmed());
}

// A host answers what the far end asks; the same file again in the same
// exchange is not described again.
TEST(SendingSide, AsHostSendsWhatItIsAskedFor) {
  WmodemRig t;
  const std::string data = randomFile(1300, 5);
  t.rig.writeFile("DATA.BIN", data);
  FarEndReceiver far;
  t.connect(far);
  t.startHost();
  const FileInfoRecord ask{'R', "512", "1", "3", "DATA.BIN", 'Y'};
  for (int round = 0; round < 2; ++round) {
    far.expect(ask);
    t.rig.receive(fileInfoBytes(ask));
    t.rig.runFor(60);
    EXPECT_TRUE(far.confirmed());
    EXPECT_TRUE(sameBytes(far.file(), receivedForm(data, 512).substr(0, 1536)));
  }
  EXPECT_EQ(words(far.records()), (std::vector<std::string>{"MES", "MES", "DON", "DON"}));
  EXPECT_NE(t.rig.row(25).find("WMODEM Action = Send DATA.BIN"), std::string::npos)
      << t.rig.row(25);
  EXPECT_EQ(t.outcomes, (std::vector<FileOutcome>{FileOutcome::kEnded, FileOutcome::kEnded}));
}

// Transfers a host cannot make are refused with "CAN" and the reason; the
// host goes on waiting for the next request.
TEST(SendingSide, AsHostRefusesWhatCannotBeDone) {
  WmodemRig t;
  t.rig.writeFile("BIG.BIN", std::string(32768, 'b'));
  t.rig.dir.mkdir("SUBDIR");
  t.rig.writeFile("OK.BIN", "ok");
  FarEndReceiver far;
  t.connect(far);
  t.startHost();
  struct Case {
    FileInfoRecord ask;
    const char* reason;
  };
  const Case cases[] = {
      {{'R', "0", "1", "0", "OK.BIN", 'Y'}, "Blksize=0 cannot be used."},
      {{'R', "512", "0", "0", "OK.BIN", 'Y'}, "Blocks are numbered 1 to 32767: no block 0."},
      {{'R', "1", "1", "0", "BIG.BIN", 'Y'},
       "Too many blocks: at Blksize=1 the largest file is 32767 bytes."},
      {{'S', "512", "1", "0", "SUBDIR", 'Y'},
       "Refused SUBDIR: not a plain file of this directory."},
      // Nothing to send is not a file of zeros, nor a new empty file here.
      {{'R', "512", "1", "0", "NOTHERE.BIN", 'Y'}, "Cannot open NOTHERE.BIN: File not found."},
  };
  for (const Case& c : cases) {
    t.rig.receive(fileInfoBytes(c.ask));
    t.rig.runFor(10);
    ASSERT_FALSE(far.records().empty());
    EXPECT_EQ(far.records().back().word(), "CAN");
    EXPECT_EQ(far.records().back().text(), c.reason);
  }
  EXPECT_EQ(t.outcomes.size(), std::size(cases));
  EXPECT_FALSE(t.rig.dir.exists("NOTHERE.BIN"));
  // Still serving.
  far.expect({'R', "512", "1", "1", "OK.BIN", 'Y'});
  t.rig.receive(fileInfoBytes({'R', "512", "1", "1", "OK.BIN", 'Y'}));
  t.rig.runFor(10);
  EXPECT_TRUE(far.confirmed());
  EXPECT_EQ(far.file().substr(0, 2), "ok");
}

}  // namespace
}  // namespace zl::test
