// An exchange as the user starts it, on the side that calls a host: the
// wait for the host's "~", the rows of the table one after the other, the
// one transfer of "=N", and the "ESC" after the last row.

#include <gtest/gtest.h>

#include "console/keys.h"
#include "wmodem/transfer_table.h"
#include "wmodem_rig.h"

namespace zl::test {
namespace {

const Key kEsc = '\x1b';

class Initiator : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.writeFile("DATA.BIN", data);
    rig.startClean();
  }
  void addRow(const std::string& row) {
    SessionState& st = rig.session.state;
    st.wmodemTable[st.wmodemEntryCount++] = row;
  }
  // The far end answers the program's records from now on.
  template <class FarEnd>
  void connect(FarEnd& far) {
    rig.wire.onWrite = [this, &far](const std::string& bytes) {
      if constexpr (std::is_same_v<FarEnd, FarEndReceiver>) {
        rig.receive(far.take(bytes));
      } else {
        far.take(bytes);
        rig.receive(far.next(std::string::npos));
      }
    };
  }
  // Alt-N W, the host's "~" at once, and the table's run to its end.
  void runTable() {
    rig.press(scan::kAltN);
    rig.typeAndRun("W");
    rig.receive("~\r");
    rig.runFor(60);
  }
  bool shows(std::string_view utf8) const { return rig.findRow(utf8) != 0; }
  bool waitsForHost() const {
    return rig.row(25).find("Wmodem will begin when HOST signals ready") != std::string::npos;
  }

  const std::string data = randomFile(1300, 3);
  Rig rig;
};

// What the host sends before its "~" is shown; the row runs once it came,
// and after it the exchange ends with "ESC", in the user's colours again.
TEST_F(Initiator, WaitsForTheHostThenRunsTheTable) {
  rig.session.state.fgColour = 14;
  rig.session.state.bgColour = 1;
  addRow(entryName("DATA.BIN") + "S" + std::string(kStandardFields));
  FarEndReceiver far;
  connect(far);
  rig.press(scan::kAltN);
  rig.typeAndRun("W");
  rig.runFor(20);
  EXPECT_TRUE(waitsForHost()) << rig.screenText();
  EXPECT_TRUE(far.records().empty());

  rig.receive("Welcome to the host\r\n");
  rig.runFor(1);
  const int welcome = rig.findRow("Welcome to the host");
  ASSERT_NE(welcome, 0) << rig.screenText();
  EXPECT_EQ(rig.fg(welcome, 1), 7);  // the exchange's white on black
  EXPECT_EQ(rig.bg(welcome, 1), 0);
  EXPECT_TRUE(far.records().empty());
  rig.receive("~\r");
  rig.runFor(30);
  EXPECT_EQ(blocks(far.records()), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(words(far.records()), (std::vector<std::string>{"MES", "MES", "DON", "ESC"}));
  EXPECT_TRUE(far.confirmed());
  EXPECT_TRUE(shows("elapsed time for")) << rig.screenText();
  EXPECT_TRUE(shows("WMODEM now cancelled"));
  EXPECT_EQ(rig.session.state.fgColour, 14);
  EXPECT_EQ(rig.session.state.bgColour, 1);
  // The table keeps its row for the next exchange.
  EXPECT_EQ(rig.session.state.wmodemEntryCount, 1);
}

// Each row announces and describes its file, also when the row before had
// the same one, and moves its range.
TEST_F(Initiator, RunsTheRowsInTurn) {
  addRow(entryName("DATA.BIN") + "S005120000200003" + "00002Y");
  addRow(entryName("DATA.BIN") + "S" + std::string(kStandardFields));
  FarEndReceiver far;
  connect(far);
  runTable();
  std::vector<std::string> announced;
  for (const PeerRecord& r : far.records())
    if (r.kind == RecordKind::kFileInfo) announced.push_back(r.fileInfo().firstBlock);
  EXPECT_EQ(announced, (std::vector<std::string>{"00002", "00001"}));
  EXPECT_EQ(blocks(far.records()), (std::vector<int>{2, 3, 1, 2, 3}));
  EXPECT_EQ(words(far.records()),
            (std::vector<std::string>{"MES", "MES", "DON", "MES", "MES", "DON", "ESC"}));
  EXPECT_TRUE(shows("WMODEM now cancelled")) << rig.screenText();
}

// A cable without carrier detect never has a call that ends: the wait for
// the host and every row go on as with a carrier.
TEST_F(Initiator, RunsOverALineWithoutCarrierDetect) {
  rig.wire.lines.dcd = false;
  addRow(entryName("DATA.BIN") + "S" + std::string(kStandardFields));
  addRow(entryName("DATA.BIN") + "S" + std::string(kStandardFields));
  FarEndReceiver far;
  connect(far);
  runTable();
  EXPECT_EQ(words(far.records()),
            (std::vector<std::string>{"MES", "MES", "DON", "MES", "MES", "DON", "ESC"}))
      << rig.screenText();
  EXPECT_FALSE(shows("═══ Carrier Lost ═══"));
}

// "=N" is a table of one row: 512-byte blocks, all of them, error detection
// on, sent for PgUp and received for PgDn.
TEST_F(Initiator, APromptTransferIsATableOfOneRow) {
  {
    FarEndReceiver far;
    connect(far);
    rig.press(scan::kPgUp);
    rig.typeAndRun("DATA.BIN=N\r");
    EXPECT_TRUE(waitsForHost()) << rig.screenText();
    rig.receive("~\r");
    rig.runFor(30);
    ASSERT_FALSE(far.records().empty());
    const FileInfoRecord asked = far.records()[0].fileInfo();
    EXPECT_EQ(asked, (FileInfoRecord{'S', "512  ", "1    ", " 3   ", entryName("DATA.BIN"), 'Y'}));
    EXPECT_EQ(words(far.records()), (std::vector<std::string>{"MES", "MES", "DON", "ESC"}));
    EXPECT_TRUE(far.confirmed());
  }
  {
    FarEndSender far(data);
    connect(far);
    rig.press(scan::kPgDn);
    rig.typeAndRun("GOT.BIN=N\r");
    rig.receive("~\r");
    rig.runFor(30);
    ASSERT_FALSE(far.records().empty());
    const FileInfoRecord asked = far.records()[0].fileInfo();
    EXPECT_EQ(asked.direction, 'R');
    EXPECT_EQ(fieldNumber(asked.blockCount), 0);
    EXPECT_TRUE(far.confirmed());
    EXPECT_EQ(words(far.records()).back(), "ESC");
    EXPECT_EQ(rig.readFile("GOT.BIN"), receivedForm(data, 512));
  }
}

// The wait for the host ends with "ESC" on Esc, End and a lost carrier.
TEST_F(Initiator, TheWaitForTheHostEnds) {
  struct Case {
    const char* name;
    std::function<void(Rig&)> end;
  };
  const Case cases[] = {
      {"Esc", [](Rig& r) { r.key(kEsc); }},
      {"End", [](Rig& r) { r.press(scan::kEnd); }},
      {"no carrier", [](Rig& r) { r.wire.lines.dcd = false; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rig.wire.lines.dcd = true;
    rig.wire.takeSent();
    rig.press(scan::kPgUp);
    rig.typeAndRun("DATA.BIN=N\r");
    ASSERT_TRUE(waitsForHost());
    c.end(rig);
    rig.runFor(5);
    RecordTap tap;
    EXPECT_EQ(words(tap.feed(rig.wire.takeSent())), std::vector<std::string>{"ESC"});
    EXPECT_TRUE(shows("WMODEM now cancelled")) << rig.screenText();
    rig.session.con.clearScreen();
  }
}

}  // namespace
}  // namespace zl::test
