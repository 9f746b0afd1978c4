// Alt-D on the rig: the display of the directory, its prompt, dialing an
// entry or a number typed by hand, and the handler's cases for entries.

#include <gtest/gtest.h>

#include "dialing/directory_fixture.h"
#include "support/rig.h"

namespace zl::test {
namespace {

const std::string kBlankLine =
    "------------------------  - --- --- ----   1200-N-8-1    N    N    N     N";

class Directory : public ::testing::Test {
 protected:
  void start(const std::map<int, DialEntry>& entries = {}, const DirectoryTexts& texts = {}) {
    if (!entries.empty() || !texts.dialCommand.empty())
      rig.writeFile("ra-comm.dir", directoryBytes(entries, texts));
    rig.startClean();
  }
  void open() {
    rig.pressAndRun(scan::kAltD);
    rig.wire.takeSent();
    rig.sound.clear();
  }
  Rig rig;
};

TEST_F(Directory, NewDirectoryOnEveryPageAndPagingWrapsAround) {
  start();
  open();
  EXPECT_EQ(rig.row(1), "═══ Dialing Directory  1  ═══ Modem dialing command = ATDT");
  EXPECT_EQ(rig.row(2), std::string(27, ' ') + "Long distance service +# =");
  EXPECT_EQ(rig.row(4),
            "   Name" + std::string(29, ' ') + "Phone #   Comm Param  Echo Mesg Strip Pace");
  EXPECT_EQ(rig.bg(4, 1), 7);
  EXPECT_EQ(rig.row(21),
            "Dial entry #:             | or...     Enter: R to revise or add to directory");
  EXPECT_EQ(rig.cursorRow(), 21);
  EXPECT_EQ(rig.cursorCol(), 14);
  EXPECT_EQ(rig.readFile("ra-comm.dir").size(), 64 * kDirRecordSize);

  struct Step {
    const char* key;
    int page;
  } steps[] = {{"F", 2}, {"f", 3}, {"F", 4}, {"F", 1}, {"B", 4}, {"b", 3}};
  for (const Step& step : steps) {
    rig.typeAndRun(step.key);
    EXPECT_TRUE(rig.row(1).starts_with("═══ Dialing Directory  " + std::to_string(step.page) +
                                       "  ═══ Modem"))
        << step.key << rig.row(1);
    int first = 15 * step.page - 14;
    const std::string number = (first < 10 ? " " : "") + std::to_string(first);
    EXPECT_EQ(rig.row(5), number + "-" + kBlankLine);
    EXPECT_EQ(rig.row(19).substr(0, 3), std::to_string(first + 14) + "-");
  }
  rig.session.derived.line25HelpOn = true;
  rig.typeAndRun("x");
  EXPECT_EQ(rig.row(1), "═══ Proceed ...");
  EXPECT_NE(rig.row(25).find("PgUp=trans"), std::string::npos);  // row 25 is the terminal's again
  // The page is kept for the next Alt-D.
  open();
  EXPECT_EQ(rig.row(5).substr(0, 3), "31-");
}

TEST_F(Directory, AForeignFileIsKeptAsideAndANewOneMade) {
  const std::string foreign(3000, 'x');
  rig.writeFile("ra-comm.dir", foreign);
  start();
  open();
  EXPECT_EQ(rig.row(5), " 1-" + kBlankLine);
  std::string file = rig.readFile("ra-comm.dir");
  ASSERT_EQ(file.size(), 64 * kDirRecordSize);
  EXPECT_EQ(file, directoryBytes({}));
  EXPECT_EQ(rig.readFile("ra-comm.dir.bad"), foreign);
  EXPECT_EQ(rig.row(20),
            "ra-comm.dir was damaged: saved as ra-comm.dir.bad; a new directory is made");
  // Once made, the directory is the user's: the next Alt-D says nothing.
  rig.typeAndRun("x");
  open();
  EXPECT_EQ(rig.row(20), "");
}

// A file cut off in entry 2's record once showed the entries it lacked as
// records of NULs, which could not be dialed.
TEST_F(Directory, AFileCutShortKeepsWhatItHoldsAndGetsBlankEntries) {
  const DialEntry first = boardEntry("Night Owl BBS", "555-1212");
  DialEntry second = boardEntry("Cut Off BBS", "555-9999");
  const std::size_t cut = 5 * kDirRecordSize + 60;  // entry 2's name and number
  rig.writeFile("ra-comm.dir", directoryBytes({{1, first}, {2, second}}).substr(0, cut));
  start();
  open();
  EXPECT_EQ(rig.row(7), " 3-" + kBlankLine);
  // Entry 2's fields after its number are those of a blank entry.
  second.phoneLength = 14;
  EXPECT_EQ(rig.readFile("ra-comm.dir"), directoryBytes({{1, first}, {2, second}}));
  EXPECT_FALSE(rig.fileExists("ra-comm.dir.bad"));
}

// A form feed in a name once cleared the screen in the middle of the page,
// and a carriage return (the C/R substitute typed in a name) broke its line.
TEST_F(Directory, ControlCharactersOfAnEntryAreShownNotObeyed) {
  start({{1, boardEntry("Ab\fcd", "555\r1212")}});
  open();
  const std::string header = rig.row(1);
  EXPECT_TRUE(header.starts_with("═══ Dialing Directory  1  ═══")) << rig.screenText();
  EXPECT_EQ(rig.row(5), " 1-AbLcd" + std::string(19, ' ') + "        555}1212" +
                            "   1200-N-8-1    N    N    N     N");
  EXPECT_EQ(rig.fg(5, 6), 15);
  EXPECT_EQ(rig.fg(5, 7), 7);
  // The same typed into the editor, which shows each answer on the line.
  rig.typeAndRun("r2\rX\fY\r");
  EXPECT_EQ(rig.row(1), header);
  EXPECT_TRUE(rig.row(6).starts_with(" 2-XLY ")) << rig.row(6);
}

TEST_F(Directory, RefusedRepliesBeepAndPromptAgain) {
  start();
  open();
  for (const char* reply : {"0\r", "61\r", "\r", "+\r", "?"}) {
    rig.typeAndRun(reply);
    EXPECT_EQ(rig.sound.bells(), 1) << reply;
    EXPECT_EQ(rig.row(21).substr(0, 26), "Dial entry #:             ") << reply;
    EXPECT_EQ(rig.cursorCol(), 14) << reply;
    rig.sound.clear();
  }
  EXPECT_EQ(rig.wire.takeSent(), "");
}

TEST_F(Directory, DialingAnEntryPutsItsSettingsInForce) {
  DialEntry board = boardEntry("Night Owl BBS", "555-1212");
  board.entryBaud = " 300";
  board.entryParity = 'E';
  board.entryDataBits = '7';
  board.entryEcho = 'Y';
  board.entryStripCount = 2;
  board.entryStripText = "010/000/013/010//////////";
  board.entryPacing = "5";
  board.entryPacingLength = 1;
  start({{7, board}, {60, boardEntry("Last", "9")}}, {"ATDP", "1-", "9,"});
  struct Case {
    const char* reply;
    const char* sent;
  } cases[] = {
      {"7\r", "ATDP555-1212\r"},    {"+7\r", "ATDP1-555-1212\r"}, {"+-7\r", "ATDP9,1-555-1212\r"},
      {"-7\r", "ATDP9,555-1212\r"}, {"60\r", "ATDP9\r"},  // any entry, not only those of the page
  };
  for (const Case& c : cases) {
    open();
    rig.typeAndRun(c.reply);
    EXPECT_EQ(rig.wire.takeSent(), c.sent);
    EXPECT_EQ(rig.session.state.redialNumber, std::string(c.sent).substr(4, strlen(c.sent) - 5));
  }
  open();
  rig.typeAndRun("7\r");
  EXPECT_EQ(rig.row(1), "═══ Dialing Night Owl BBS");
  EXPECT_EQ(rig.row(2), "");
  const SessionState& st = rig.session.state;
  EXPECT_EQ(st.dialing.dialedName, "Night Owl BBS" + std::string(11, ' '));
  EXPECT_EQ(st.portOpenString, "COM1:300,E,7,1,CS,DS");
  EXPECT_EQ(rig.wire.configs.back(), (LineConfig{300, 'E', 7, 1}));
  EXPECT_TRUE(st.echoOn);
  EXPECT_FALSE(st.messagesOn);
  EXPECT_EQ(st.stripCount, 2);
  EXPECT_EQ(st.stripChars[0], "\n");
  EXPECT_EQ(st.replaceChars[0], "");
  EXPECT_EQ(st.replaceChars[1], "\n");
  EXPECT_EQ(st.pacingSpec, "=P5");
  EXPECT_EQ(st.dialing.callStartTime, "10:00:00");
}

TEST_F(Directory, ManualDialing) {
  start({}, {"ATDT", "1-800-", "0"});
  rig.session.state.echoOn = true;  // as an entry dialed before may have left it
  open();
  rig.typeAndRun("m");
  EXPECT_EQ(rig.row(1), "═══ Dial Phone #:");
  rig.typeAndRun("5\r");
  EXPECT_EQ(rig.row(2), "(cancelled)");
  EXPECT_EQ(rig.row(3), "═══ Proceed ...");
  EXPECT_EQ(rig.wire.takeSent(), "");

  struct Case {
    const char* typed;
    const char* sent;
  } cases[] = {{"555-1212\r", "ATDT555-1212\r"},
               {"+555-1212\r", "ATDT1-800-555-1212\r"},
               {"-555-1212\r", "ATDT0555-1212\r"}};
  for (const Case& c : cases) {
    open();
    std::size_t opens = rig.wire.opens.size();
    rig.typeAndRun("M");
    rig.typeAndRun(c.typed);
    EXPECT_EQ(rig.wire.takeSent(), c.sent);
    EXPECT_EQ(rig.wire.opens.size(), opens + 1);  // reopened with the defaults
    EXPECT_FALSE(rig.session.state.echoOn);
    EXPECT_EQ(rig.session.state.dialing.dialedName, "");
  }
}

TEST_F(Directory, EntriesThatCannotBeDialedEndAtTheRevisePrompt) {
  DialEntry badParity = boardEntry("Bad parity", "1");
  badParity.entryParity = 'Q';
  DialEntry badStrip = boardEntry("Bad strip", "2");
  badStrip.entryStripCount = 1;
  badStrip.entryStripText = "-10/000//////////////////";
  DialEntry badBaud = boardEntry("Bad baud", "3");
  badBaud.entryBaud = "12O0";
  start({{3, badParity}, {4, badStrip}, {5, badBaud}});
  struct Case {
    const char* reply;
    const char* message;
    bool portOpen;
  } cases[] = {
      {"+3\r", "═══ Invalid parameters for entry #3", false},
      {"4\r", "═══ Invalid stripping for entry #4", true},
      {"5\r", "═══ Invalid parameters for entry #5", false},
  };
  for (const Case& c : cases) {
    open();
    rig.typeAndRun(c.reply);
    EXPECT_EQ(rig.row(20), c.message);
    EXPECT_EQ(rig.row(21).substr(0, 33), "Revise/add entry #:       | or...");
    EXPECT_EQ(rig.cursorCol(), 20);
    EXPECT_EQ(rig.sound.bells(), 1);
    EXPECT_EQ(rig.wire.open, c.portOpen);
    EXPECT_EQ(rig.wire.takeSent(), "");
    rig.typeAndRun("x");  // back to the directory
    EXPECT_EQ(rig.row(21).substr(0, 13), "Dial entry #:");
    rig.typeAndRun("x");
  }
  EXPECT_NE(rig.readFile("ZLK-ERR.DOC").find("Error # 64 occured in line 609"), std::string::npos);
  EXPECT_NE(rig.readFile("ZLK-ERR.DOC").find("Error # 5 occured in line 615"), std::string::npos);
}

TEST_F(Directory, RefusedParametersLeaveTheLastGoodOnesForTheNextReopen) {
  DialEntry badParity = boardEntry("Bad parity", "1");
  badParity.entryParity = 'Q';
  DialEntry board = boardEntry("Board", "2");
  board.entryBaud = "2400";
  start({{3, badParity}, {4, board}});
  open();
  rig.typeAndRun("4\r");
  open();
  rig.typeAndRun("3\r");
  rig.typeAndRun("x");
  rig.typeAndRun("x");
  EXPECT_FALSE(rig.wire.open);
  // Hangup opens the port again as it was before the refused entry.
  rig.pressAndRun(scan::kAltH);
  EXPECT_FALSE(rig.finished()) << rig.screenText();
  EXPECT_TRUE(rig.wire.open);
  EXPECT_EQ(rig.wire.configs.back().baud, 2400);
  EXPECT_EQ(rig.session.state.portOpenString, "COM1:2400,N,8,1,CS,DS");
  EXPECT_EQ(rig.session.state.comm.baud, 2400);
}

}  // namespace
}  // namespace zl::test
