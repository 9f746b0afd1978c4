// Alt-S: the text area appended to the screen dump file.

#include "session/commands/screen_dump.h"

#include <gtest/gtest.h>

#include <vector>

#include "console/cp437.h"
#include "support/rig.h"

namespace zl::test {
namespace {

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t end; (end = text.find("\r\n", from)) != std::string::npos; from = end + 2)
    lines.push_back(text.substr(from, end - from));
  EXPECT_EQ(from, text.size()) << "the last line has no CR LF";
  return lines;
}

class ScreenDump : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.startClean();
    rig.clock.setTimeOfDay({13, 14, 15});
  }
  void put(int row, int col, std::string_view utf8) {
    rig.session.con.setCursor(row, col);
    rig.session.con.writeText(cp(utf8));
  }
  Rig rig;
};

TEST_F(ScreenDump, TwoDumpsFollowEachOtherWithTheirTrailers) {
  put(1, 1, "hello");
  put(5, 79, "yZ");  // Z in column 80
  put(24, 1, "═ last row ─");
  put(25, 1, "status");
  rig.session.con.setCursor(10, 7);
  std::string status;
  // The dump's second tone sounds 2 ticks after its first.
  rig.waiter.at(rig.clock.monotonic() + ticks(3), [&] { status = rig.row(25); });
  rig.pressAndRun(scan::kAltS);
  rig.pressAndRun(scan::kAltS);

  std::vector<std::string> lines = linesOf(rig.readFile("SCRNDUMP.ZLK"));
  ASSERT_EQ(lines.size(), 54u);
  EXPECT_EQ(lines[0], "hello" + std::string(74, ' '));
  EXPECT_EQ(lines[4], std::string(78, ' ') + "y");
  EXPECT_EQ(lines[23], "═ last row ─" + std::string(67, ' '));  // in UTF-8
  EXPECT_EQ(lines[24], std::string(79, '-'));
  EXPECT_EQ(lines[25], "*** ZEPHLINK SCREENDUMP - 12-22-2026 at 13:14:15 ***");
  EXPECT_EQ(lines[26], std::string(79, '='));
  EXPECT_EQ(lines[27], lines[0]);
  EXPECT_EQ(lines[53], lines[26]);

  EXPECT_EQ(status, "► Appending to SCRNDUMP.ZLK at 13:14:15" + std::string(39, ' ') + "◄");
  EXPECT_EQ(rig.row(25), "");  // drawn again as it was (no help line)
  auto tones = rig.sound.tones();
  ASSERT_EQ(tones.size(), 4u);
  EXPECT_EQ(tones[0].hz, 440);
  EXPECT_EQ(tones[1].hz, 660);
  EXPECT_EQ(tones[0].length, ticks(2));
  EXPECT_EQ(rig.sound.bells(), 2);
  EXPECT_EQ(rig.cursorRow(), 10);
  EXPECT_EQ(rig.cursorCol(), 7);
}

// A capture goes on into its file across a dump, here the dump's own file:
// the two append through two write buffers, and what was captured before
// the dump must be on the disk before the dump's text, also when the dump's
// key comes in the middle of received text.
TEST_F(ScreenDump, ACaptureGoesOnIntoTheSameFileInOrder) {
  rig.press(scan::kPgDn);
  rig.typeAndRun("SCRNDUMP.ZLK\r");
  rig.receive("ab");
  rig.run();
  rig.pressAndRun(scan::kAltS);
  rig.receive("cde");
  rig.key(Key('x'));  // taken at the loop's top; Alt-S after the first character
  rig.press(scan::kAltS);
  rig.run();
  const std::string file = rig.readFile("SCRNDUMP.ZLK");
  std::vector<std::string> lines = linesOf(file.substr(0, file.size() - 2));
  ASSERT_EQ(lines.size(), 54u);  // two dumps, each whole
  EXPECT_EQ(file.substr(0, 2), "ab");
  const std::size_t second = 2 + file.substr(2).find("\r\n" + std::string(79, '=')) + 83;
  EXPECT_EQ(file.substr(second, 1), "c");
  EXPECT_EQ(file.substr(file.size() - 2), "de");
  EXPECT_TRUE(rig.session.state.captureActive);
}

// What a UTF-8 host put on the screen outside CP437 is dumped as itself; a
// character two columns wide is written once and counts its two columns.
TEST_F(ScreenDump, CharactersOutsideCp437AreDumpedAsShown) {
  ScreenModel& screen = rig.session.con.screen();
  screen.set(3, 1, Cell{'?', 0x07, U'€'});
  screen.set(3, 2, Cell{'?', 0x07, U'中'});
  screen.set(3, 3, Cell{'?', 0x07, kRightHalf});
  put(3, 4, "é");
  rig.pressAndRun(scan::kAltS);
  std::vector<std::string> lines = linesOf(rig.readFile("SCRNDUMP.ZLK"));
  ASSERT_EQ(lines.size(), 27u);
  EXPECT_EQ(lines[2], "€中é" + std::string(75, ' '));
}

TEST_F(ScreenDump, FailuresEndTheDump) {
  put(10, 1, "text");
  rig.session.con.setCursor(12, 3);
  rig.files.failNext(FsOp::Open, "SCRNDUMP.ZLK", ErrorCode::BadFileName);
  rig.pressAndRun(scan::kAltS);
  std::string message = cp("═══ CAN'T OPEN SCRNDUMP.ZLK ═══");
  EXPECT_EQ(rig.rowRaw(1).substr(39, message.size()), message);
  EXPECT_EQ(rig.fg(1, 40), 15);
  EXPECT_EQ(rig.cursorRow(), 12);
  EXPECT_EQ(rig.cursorCol(), 3);
  EXPECT_EQ(rig.sound.bells(), 1);
  EXPECT_EQ(rig.sound.tones().size(), 1u);  // the 440 Hz tone only

  rig.files.failWritesAfter("SCRNDUMP.ZLK", 100, ErrorCode::DiskFull);
  rig.pressAndRun(scan::kAltS);
  EXPECT_NE(rig.findRow("═══ DISK IS FULL ═══"), 0) << rig.screenText();
  EXPECT_EQ(rig.readFile("SCRNDUMP.ZLK").size(), 100u);
  EXPECT_EQ(rig.session.scratch, nullptr);
  std::string log = rig.readFile("ZLK-ERR.DOC");
  EXPECT_NE(log.find("Error # 64 occured in line 352"), std::string::npos) << log;
  EXPECT_NE(log.find("Error # 61 occured in line 354"), std::string::npos) << log;
  rig.typeAndRun("k");
  EXPECT_EQ(rig.wire.takeSent(), "k");
}

}  // namespace
}  // namespace zl::test
