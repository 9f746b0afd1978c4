// The WMODEM menu (Alt-N) on the rig: rows added with their prompts, the
// block size bounds, removal, the paused listing and the ways out.

#include <gtest/gtest.h>

#include "console/keys.h"
#include "support/rig.h"
#include "wmodem/transfer_table.h"

namespace zl::test {
namespace {

class TableMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.writeFile("DATA.BIN", std::string(2000, 'd'));
    rig.startClean();
  }
  // Alt-N, then `keys`.
  void menu(std::string_view keys) {
    rig.press(scan::kAltN);
    rig.typeAndRun(keys);
  }
  void preset(int rows) {
    SessionState& st = rig.session.state;
    for (int n = 1; n <= rows; ++n)
      st.wmodemTable[n - 1] =
          entryName("FILE" + std::to_string(n)) + "S" + std::string(kStandardFields);
    st.wmodemEntryCount = rows;
  }
  const std::string& row(int n) const { return rig.session.state.wmodemTable[n - 1]; }
  int count() const { return rig.session.state.wmodemEntryCount; }
  bool shows(std::string_view utf8) const { return rig.findRow(utf8) != 0; }
  bool inMenu() const { return rig.row(25).find("<A>dd   <R>emove") != std::string::npos; }

  Rig rig;
};

// Enter at the menu adds a row; the row's fields as the answers give them.
TEST_F(TableMenu, RowsAsTheAnswersGiveThem) {
  struct Case {
    const char* keys;  // after the name
    const char* fields;
  };
  const Case cases[] = {
      {"S\r", "S00512000010000000000Y"},             // the standard defaults
      {"Sn\r3\r7\rN", "S00512000030000700005N"},     // 3 to 7: five blocks
      {"SN\r5\r\r\r", "S00512000050000000000Y"},     // 5 to the end: a count of 0
      {"SN100\r\r\r\r", "S00100000010000000000Y"},   // 100 passes, though 128 is named
      {"SN3686\r\r\r\r", "S03686000010000000000Y"},  // the largest: 90 % of the buffer
      {"R\r", "R00512000010000000000Y"},             // receiving a file that is not there
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    rig.session.state.wmodemTable.fill({});
    rig.session.state.wmodemEntryCount = 0;
    menu(std::string("\r") + (c.fields[0] == 'R' ? "NEW.BIN" : "DATA.BIN") + "\r" + c.keys);
    EXPECT_NE(rig.row(25).find("Is this entry correct ? (Y)"), std::string::npos)
        << rig.screenText();
    rig.typeAndRun("\rT");
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(row(1), entryName(c.fields[0] == 'R' ? "NEW.BIN" : "DATA.BIN") + c.fields);
    EXPECT_FALSE(inMenu());
  }
}

TEST_F(TableMenu, BlockSizesOutOfRangeAskForTheDefaultsAgain) {
  for (const char* size : {"99", "3687", "0"}) {
    SCOPED_TRACE(size);
    menu(std::string("\rDATA.BIN\rSN") + size + "\r");
    EXPECT_NE(rig.row(24).find("<<       VALUE OUT OF RANGE       >>"), std::string::npos)
        << rig.screenText();
    EXPECT_NE(rig.row(25).find("Standard Defaults OK ? (Y)"), std::string::npos);
    rig.typeAndRun("\rNT");  // the defaults, then not correct: the row goes
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(row(1), "");
  }
}

// The row being built is shown at row 24 after each step.
TEST_F(TableMenu, ShowsTheRowAsItGrows) {
  menu("\rDATA.BIN\rS");
  EXPECT_EQ(rig.row(24), " 1   DATA.BIN            S");
  rig.typeAndRun("N\r4\r");
  EXPECT_EQ(rig.row(24), " 1   DATA.BIN            S0051200004");
  rig.typeAndRun("\r\r");
  EXPECT_EQ(rig.row(24), " 1   DATA.BIN            S00512000040000000000Y");
  rig.typeAndRun("\r");
  EXPECT_EQ(rig.row(24), "");  // cleared once answered
}

TEST_F(TableMenu, RowsThatAreNotAdded) {
  // A file to send must be there: the same row is asked for again.
  menu("\rMISSING.BIN\rS");
  EXPECT_TRUE(shows(" File not found")) << rig.screenText();
  EXPECT_NE(rig.row(25).find("Wmodem entry # 1 filename :"), std::string::npos);
  rig.typeAndRun("\r");  // an empty name: no row
  EXPECT_EQ(count(), 0);
  EXPECT_TRUE(inMenu());
  // A file to receive that is there: not overwritten, no row.
  rig.typeAndRun("\rDATA.BIN\rR");
  EXPECT_NE(rig.row(25).find("File already exists ...Overwrite (y/n)?"), std::string::npos);
  rig.typeAndRun("x\rN\r");
  EXPECT_EQ(count(), 0);
  EXPECT_TRUE(inMenu());
  // A full table takes no more.
  rig.typeAndRun("T");
  preset(40);
  menu("A");
  EXPECT_TRUE(shows("TABLE IS FULL !!"));
  EXPECT_EQ(count(), 40);
}

TEST_F(TableMenu, RemovingARowClosesTheGap) {
  preset(4);
  menu("R9\r");
  EXPECT_TRUE(shows(" Entry # 9 is empty !")) << rig.screenText();
  rig.typeAndRun("2\r\rT");
  EXPECT_EQ(count(), 3);
  EXPECT_EQ(row(1).substr(0, 5), "FILE1");
  EXPECT_EQ(row(2).substr(0, 5), "FILE3");
  EXPECT_EQ(row(3).substr(0, 5), "FILE4");
  EXPECT_EQ(row(4), "");
  menu("RA\rT");
  EXPECT_EQ(count(), 0);
  EXPECT_EQ(row(1), "");
}

TEST_F(TableMenu, TheListingPausesEvery20Rows) {
  preset(40);
  menu("D");
  EXPECT_TRUE(shows("Press SPACEBAR to continue ...")) << rig.screenText();
  EXPECT_TRUE(shows("20    FILE20")) << rig.screenText();
  EXPECT_FALSE(shows("21    FILE21"));
  rig.typeAndRun("x\r");  // only the space bar goes on
  EXPECT_FALSE(shows("21    FILE21"));
  rig.typeAndRun(" ");
  EXPECT_TRUE(shows("40    FILE40")) << rig.screenText();
  EXPECT_TRUE(shows("Press SPACEBAR to continue ..."));
  rig.typeAndRun(" ");
  EXPECT_FALSE(shows("Press SPACEBAR"));
  EXPECT_TRUE(inMenu());
}

// W with an empty table is host mode, as H is; Esc during the start
// signalling ends it with "CAN".
TEST_F(TableMenu, WWithAnEmptyTableIsHostMode) {
  for (const char* key : {"W", "H"}) {
    SCOPED_TRACE(key);
    rig.wire.takeSent();
    menu(key);
    EXPECT_TRUE(shows("═══ Host mode active ═══")) << rig.screenText();
    EXPECT_TRUE(shows("Now signaling remote to begin ... use Esc to abort"));
    EXPECT_EQ(rig.wire.takeSent(), "~\r");
    rig.runFor(6);
    EXPECT_EQ(rig.wire.takeSent(), "~\r");  // again after 5 to 6 seconds
    rig.key(Key('\x1b'));
    rig.runFor(3);
    EXPECT_EQ(rig.wire.takeSent().substr(0, 5),
              "\xFE\x02"
              "CAN");
    EXPECT_TRUE(shows("WMODEM now cancelled"));
    EXPECT_TRUE(rig.session.con.cursorVisible());
  }
}

}  // namespace
}  // namespace zl::test
