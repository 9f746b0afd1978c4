// Alt-J / Alt-K: the function key directory, its pages and revise mode.

#include <gtest/gtest.h>

#include "console/cp437.h"
#include "keys/function_key_file.h"
#include "support/rig.h"

namespace zl::test {
namespace {

// The fixture starts from a cleared program for each test and reads a result from three sides: the
// key table in memory, the key file on disk and the window on the screen.
class KeyDirectory : public ::testing::Test {
 protected:
  void SetUp() override { rig.startClean(); }
  // Key numbers start at 1 and run on across the pages of ten, so row r of page p is key (p - 1) *
  // 10 + r: Alt-F2 is key 12, Ctrl-F2 is key 32.
  std::string& key(int index) { return rig.session.state.functionKeys[index - 1]; }
  // Records count from 1 as well, but the first holds the header, so key k lies in record k + 1:
  // key 12 in record 13.
  std::string record(int n) {
    return rig.readFile("ra-comm.key").substr((n - 1) * kKeyRecordSize, kKeyRecordSize);
  }
  // The window's columns 39-78 of a row (CP437).
  std::string window(int row) { return rig.rowRaw(row).substr(38, 40); }
  Rig rig;
};

TEST_F(KeyDirectory, ShowsOnePageAtATimeAndKeepsIt) {
  key(1) = "ATZ";
  // 37 characters for a row with room for 33: of the 40 columns, 6 go to the left border and the
  // number, 1 to the right border. The row therefore ends after "bcd".
  key(3) = std::string(30, 'a') + "bcdefgh";
  // Shown as "a}bA": a carriage return appears as its substitute }, and control code 1 as the
  // letter 64 places above it.
  key(5) = "a\rb\x01";
  key(12) = "on the Alt page";
  rig.pressAndRun(scan::kAltJ);
  EXPECT_EQ(rig.sound.bells(), 1);
  EXPECT_EQ(window(1), cp("╒") + std::string(38, '\xcd') + cp("╕"));
  EXPECT_EQ(window(2), cp("│    ═══ Function Key Directory ═══    │"));
  EXPECT_EQ(window(3), cp("│               Func F1-10             │"));
  EXPECT_EQ(rig.fg(3, 55), 15);
  EXPECT_EQ(window(4), cp("│F-   Input String                     │"));
  EXPECT_EQ(rig.bg(4, 40), 7);
  EXPECT_EQ(window(5), cp("│ 1 = ATZ                              │"));
  EXPECT_EQ(window(7), cp("│ 3 = ") + std::string(30, 'a') + "bcd" + cp("│"));
  EXPECT_EQ(window(9), cp("│ 5 = a}bA                             │"));
  EXPECT_EQ(window(14), cp("│10 =                                  │"));
  EXPECT_EQ(window(15), cp("╞") + std::string(38, '\xcd') + cp("╡"));
  EXPECT_EQ(window(16), cp("│Press:  R to revise Func-F assignments│"));
  EXPECT_EQ(window(19), cp("╘") + std::string(38, '\xcd') + cp("╛"));
  EXPECT_EQ(rig.cursorRow(), 16);
  EXPECT_EQ(rig.cursorCol(), 46);

  rig.typeAndRun("f");
  EXPECT_EQ(window(3), cp("│                Alt F1-10             │"));
  EXPECT_EQ(window(6), cp("│ 2 = on the Alt page                  │"));
  rig.typeAndRun("bbb");  // 1, then round to 4 and 3
  EXPECT_EQ(window(16), cp("│Press:  R to revise Shft-F assignments│"));
  rig.typeAndRun("q");
  // One bell came from opening the window, the second from q, which is no command here.
  EXPECT_EQ(rig.sound.bells(), 2);
  rig.typeAndRun("x");
  EXPECT_EQ(rig.screenText().find(cp437ToUtf8("\xb3")), std::string::npos);
  // The page outlives the window, which is why Alt-K below opens on the Shift keys again.
  EXPECT_EQ(rig.session.state.keyPage, 3);
  rig.pressAndRun(scan::kAltK);
  EXPECT_EQ(window(3), cp("│               Shft F1-10             │"));
  rig.typeAndRun("X");
  // Keys typed into the directory, known or not, must not leak to the line.
  EXPECT_EQ(rig.wire.takeSent(), "");
}

TEST_F(KeyDirectory, RevisesAKeyInTheTableAndItsRecord) {
  key(1) = "ATZ";
  key(12) = "old";
  rig.press(scan::kAltJ);
  rig.typeAndRun("fr");  // the Alt page, revise mode
  EXPECT_EQ(window(16).substr(0, 27), cp("│Press Func. key to revise:"));
  EXPECT_EQ(rig.cursorCol(), 66);
  rig.typeAndRun("q");
  rig.pressAndRun(scan::kHome);
  // One bell for the opening, one for q and one for Home: neither of those picks a function key,
  // and revise mode goes on waiting.
  EXPECT_EQ(rig.sound.bells(), 3);
  // Plain F2 on the Alt page is Alt-F2.
  rig.pressAndRun(scan::kF1 + 1);
  EXPECT_EQ(rig.row(16), "New input string for  Alt-F 2:");
  EXPECT_EQ(rig.row(17), "►");
  EXPECT_EQ(rig.row(21), "       ◄─┘ to leave key unchanged");
  rig.typeAndRun("HELLO}\r");
  EXPECT_EQ(key(12), "HELLO\r");
  // A record is 126 bytes of text padded with blanks, then the length in two bytes, low byte
  // first: 6 + 120 + 2 = 128. The stored length tells real trailing blanks from padding.
  EXPECT_EQ(record(13), "HELLO\r" + std::string(120, ' ') + std::string("\x06\x00", 2));
  EXPECT_EQ(window(6), cp("│ 2 = HELLO}                           │"));
  // Ctrl-F2 is Ctrl-F2 on any page.
  rig.typeAndRun("r");
  rig.pressAndRun(scan::kCtrlF1 + 1);
  EXPECT_EQ(rig.row(16), "New input string for Ctrl-F 2:");
  rig.typeAndRun("c2\r");
  EXPECT_EQ(key(32), "c2");
  EXPECT_EQ(record(33), "c2" + std::string(124, ' ') + std::string("\x02\x00", 2));
  // Enter alone keeps a key, a blank clears it.
  rig.typeAndRun("r");
  rig.pressAndRun(scan::kF1);  // Alt-F1 on this page
  rig.typeAndRun("\r");
  rig.typeAndRun("r");
  rig.pressAndRun(scan::kAltF1 + 1);
  rig.typeAndRun(" \r");
  // An x in revise mode closes the whole directory, not just the mode, so the screen is restored
  // and the scratch state released.
  rig.typeAndRun("rx");
  EXPECT_EQ(key(12), "");
  EXPECT_EQ(record(13), keyRecord(""));
  EXPECT_EQ(key(11), "");
  EXPECT_EQ(key(1), "ATZ");
  EXPECT_EQ(record(1), keyHeaderRecord());
  EXPECT_EQ(rig.session.scratch, nullptr);
  EXPECT_EQ(rig.row(1), "");

  // The revised string is live at once: the key sends it with a carriage return added.
  rig.pressAndRun(scan::kCtrlF1 + 1);
  EXPECT_EQ(rig.wire.takeSent(), "c2\r");
}

TEST_F(KeyDirectory, AForeignKeyFileIsKeptAsideBeforeRevising) {
  const std::string foreign(200, 'x');  // written over the file while the program ran
  rig.writeFile("ra-comm.key", foreign);
  rig.press(scan::kAltJ);
  // The file is examined on entering revise mode, before a key is chosen, so no record is ever
  // written into the foreign contents.
  rig.typeAndRun("r");
  EXPECT_EQ(rig.row(25),
            "►ra-comm.key was damaged: saved as ra-comm.key.bad; a new key file is made    ◄");
  EXPECT_EQ(rig.readFile("ra-comm.key.bad"), foreign);
  EXPECT_EQ(rig.readFile("ra-comm.key"), initialKeyFile());
}

}  // namespace
}  // namespace zl::test
