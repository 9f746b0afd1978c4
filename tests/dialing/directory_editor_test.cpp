// The directory editor on the rig: the revise prompt, an entry's questions
// and what empty answers keep, the strip editor, the text records and
// clearing a range.

#include <gtest/gtest.h>

#include "dialing/directory_fixture.h"
#include "support/rig.h"

namespace zl::test {
namespace {

// GoogleTest builds a new fixture, and so a new Rig, for each test; start() has to come first. On
// screen, entry n of the first page is on row n + 4: entry 3 on row 7.
class Editor : public ::testing::Test {
 protected:
  void start(const std::map<int, DialEntry>& entries = {}) {
    rig.writeFile("ra-comm.dir", directoryBytes(entries));
    rig.startClean();
  }
  // Alt-D, then R: the revise prompt.
  void revise() {
    rig.pressAndRun(scan::kAltD);
    rig.typeAndRun("r");
    rig.sound.clear();
  }
  // Answers, each ended with Enter.
  void answer(std::initializer_list<const char*> answers) {
    // Answers meet the questions by position, and "" is Enter alone. A question added to or
    // dropped from the editor shifts the answers after it.
    for (const char* a : answers) rig.typeAndRun(std::string(a) + "\r");
  }
  std::string question() { return rig.row(22); }
  Rig rig;
};

TEST_F(Editor, RevisePromptRefusesEntriesOfOtherPages) {
  start();
  revise();
  EXPECT_EQ(rig.row(21), "Revise/add entry #:       | or...     Enter:  M to change modem command");
  EXPECT_EQ(rig.row(24), std::string(46, ' ') + "X to exit to dialing prompt");
  EXPECT_EQ(rig.cursorCol(), 20);
  // 16 is an entry of the directory but not of the page shown; 0 and Enter alone name none.
  // revise() is not called again in between, so each refusal must also leave the prompt open with
  // its field blank.
  for (const char* typed : {"16\r", "0\r", "\r"}) {
    rig.typeAndRun(typed);
    EXPECT_EQ(rig.sound.bells(), 1) << typed;
    EXPECT_EQ(rig.row(21).substr(0, 26), "Revise/add entry #:       ") << typed;
    rig.sound.clear();
  }
  rig.typeAndRun("x");
  EXPECT_EQ(rig.row(21).substr(0, 13), "Dial entry #:");
}

TEST_F(Editor, EveryFieldAskedAndShownThenWritten) {
  start();
  revise();
  rig.typeAndRun("3\r");
  EXPECT_EQ(question(), "Name:");
  rig.typeAndRun("Night Owl BBS\r");
  EXPECT_EQ(rig.row(7).substr(0, 28), " 3-Night Owl BBS            ");
  EXPECT_EQ(question(), "Phone number:");
  rig.typeAndRun("127.0.0.1:2323\r");
  EXPECT_EQ(question(), "Communications parameters ok (y/n)?");
  rig.typeAndRun("n\r");
  EXPECT_EQ(question(), "Baud rate:");
  // Baud, parity, data bits, stop bits. The lower-case e comes out as E, and the empty answer
  // keeps the blank entry's 1 stop bit, which gives 300-E-7-1.
  answer({"300", "e", "7", ""});
  EXPECT_EQ(question(), "Are the remaining parameters ok (y/n)?");
  rig.typeAndRun("N\r");
  EXPECT_EQ(question(), "Echo on (y/n)?");
  answer({"y", "x"});  // anything but Y is N
  EXPECT_EQ(question(), "Strip/convert characters (y/n)?");
  answer({"y", "y", "010/000//", "y"});
  EXPECT_EQ(question(), "Pacing? p=");
  rig.typeAndRun("5\r");
  EXPECT_EQ(question(), "Is entry #3 ok (y/n)?");
  EXPECT_EQ(rig.row(7),
            " 3-Night Owl BBS             127.0.0.1:2323    300-E-7-1    Y    N    1   p=5");
  rig.typeAndRun("\r");

  // Stop bits and messages stay those of the blank entry. Decoded fields keep their padding, so
  // the name is filled to 24, and the 14-character number gets 36 - 14 = 22 blanks in front while
  // phoneLength remains 14.
  DialEntry want = boardEntry("Night Owl BBS", "127.0.0.1:2323");
  want.entryBaud = " 300";
  want.entryParity = 'E';
  want.entryDataBits = '7';
  want.entryEcho = 'Y';
  want.entryStripCount = 1;
  want.entryStripText = "010/000///////////////////";
  want.entryPacing = "5  ";
  want.entryPacingLength = 1;
  want.entryName.resize(24, ' ');
  want.phoneText.insert(0, 36 - want.phoneText.size(), ' ');
  EXPECT_EQ(entryOnDisk(rig, 3), want);
  EXPECT_EQ(rig.row(7),
            " 3-Night Owl BBS             127.0.0.1:2323    300-E-7-1    Y    N    1   p=5");
  EXPECT_EQ(rig.row(21).substr(0, 13), "Dial entry #:");
}

TEST_F(Editor, EmptyAnswersKeepWhatIsStoredAndThenWhatWasJustGiven) {
  DialEntry board = boardEntry("Old name", "555-1212");
  board.entryStripCount = 2;
  board.entryStripText = "010/000/013/010///////////";
  board.entryPacingLength = 1;
  board.entryPacing = "9";
  start({{2, board}});
  // Read back rather than taken from board, because decoded fields come padded: "9" returns as "9
  // ".
  const DialEntry before = entryOnDisk(rig, 2);
  revise();
  rig.typeAndRun("2\r");
  // Name, number, line parameters and remaining parameters are kept; the n then turns down the
  // entry as a whole, which must leave the disk untouched.
  answer({"", "", "", "", "n"});
  EXPECT_EQ(question(), "Name:");  // asked again
  EXPECT_EQ(entryOnDisk(rig, 2), before);
  // The n in fourth place opens the remaining questions. Echo, messages, strip and pacing each get
  // an empty answer, so the two strip groups must survive. The last n goes round again with the
  // new name still unsaved.
  answer({"New name", "", "", "n", "", "", "", "", "n"});
  answer({"", "", "", "", "y"});  // the new name is what an empty answer keeps now
  DialEntry after = before;
  after.entryName = "New name" + std::string(16, ' ');
  EXPECT_EQ(entryOnDisk(rig, 2), after);
}

TEST_F(Editor, StripTextsAndTheirGroupCounts) {
  struct Case {
    const char* typed;
    int count;  // -1: refused, the old text comes back
    const char* shown;
  } cases[] = {
      {"010/000//", 1, "1"}, {"010/000/013/010//", 2, "2"}, {"010/000/013/010/026/000//", 3, "3"},
      {"//", 0, "N"},        {"010/00//", -1, ""},
  };
  start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // A fresh file for each case, so the old strip text is 26 slashes with a count of 0.
    rig.writeFile("ra-comm.dir", directoryBytes({}));
    revise();
    rig.typeAndRun("1\r");
    answer({"", "", "", "n", "", ""});
    answer({"y", "y", c.typed, "y"});
    if (c.count < 0) {
      EXPECT_EQ(rig.sound.bells(), 1);
      EXPECT_EQ(rig.row(22), "old strip/cnvt string: " + std::string(26, '/'));
      answer({"n"});  // keep it
    } else {
      EXPECT_EQ(rig.row(5).substr(70, 1), c.shown);
    }
    EXPECT_EQ(question(), "Pacing? p=");
    answer({"", "y"});
    const DialEntry e = entryOnDisk(rig, 1);
    EXPECT_EQ(e.entryStripCount, std::max(c.count, 0));
    if (c.count >= 0) {
      EXPECT_EQ(e.entryStripText.substr(0, strlen(c.typed)), c.typed);
    }
    rig.typeAndRun("x");
  }
}

TEST_F(Editor, TextRecordsAreStoredAsTyped) {
  start({{1, boardEntry("Board", "555-1212")}});
  revise();
  rig.typeAndRun("+");
  EXPECT_EQ(rig.row(21), "Long distance +#:");
  rig.typeAndRun("1-800-\r");
  EXPECT_EQ(rig.row(2), std::string(27, ' ') + "Long distance service +# = 1-800-");
  rig.typeAndRun("r");
  rig.typeAndRun("m");
  rig.typeAndRun("\r");  // an empty dialing command
  EXPECT_EQ(rig.row(1), "═══ Dialing Directory  1  ═══ Modem dialing command =");
  // With an empty dialing command, the + and the 1 send just the two stored texts, "1-800-" and
  // "555-1212", and a CR.
  rig.typeAndRun("+1\r");
  EXPECT_EQ(rig.wire.takeSent(), "1-800-555-1212\r");
  rig.pressAndRun(scan::kAltD);
  rig.typeAndRun("r");
  rig.typeAndRun("m");
  rig.typeAndRun("AT}DT\r");  // the C/R substitute stores a CR, shown as typed
  EXPECT_EQ(rig.row(1), "═══ Dialing Directory  1  ═══ Modem dialing command = AT}DT");
}

TEST_F(Editor, ClearingARange) {
  std::map<int, DialEntry> all;
  for (int n = 1; n <= 60; ++n) all[n] = boardEntry("Board " + std::to_string(n), "1");
  // From 0 to -1 is an empty span, for cases where nothing may change. 55 through 99 stops at
  // entry 60; a first entry of 0 or a range that runs backwards clears nothing even after a y.
  struct Case {
    const char* first;
    const char* last;
    const char* sure;
    int from, to;  // the entries cleared
  } cases[] = {{"55", "99", "y", 55, 60},
               {"0", "5", "y", 0, -1},
               {"1", "5", "n", 0, -1},
               {"7", "3", "y", 0, -1}};
  const std::string full = directoryBytes(all);
  const std::string empty = directoryBytes({});
  start();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " through " + c.last);
    rig.writeFile("ra-comm.dir", full);
    revise();
    rig.typeAndRun("c");
    EXPECT_EQ(rig.row(21), "Clear directory from entry #:");
    answer({c.first, c.last});
    EXPECT_EQ(rig.row(21), "Clear directory from entry #:" + std::string(c.first) +
                               " ... through entry #:" + c.last);
    EXPECT_EQ(question(), "-- Are you sure (y/n)?");
    answer({c.sure});
    const std::string file = rig.readFile("ra-comm.dir");
    for (int n = 1; n <= 60; ++n) {
      bool cleared = n >= c.from && n <= c.to;
      EXPECT_EQ(entryBytes(file, n), entryBytes(cleared ? empty : full, n)) << n;
    }
    rig.typeAndRun("x");
  }
}

}  // namespace
}  // namespace zl::test
