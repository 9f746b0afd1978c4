// Alt-Y and Alt-R: the lines shown before the question, the answers, the
// names refused, and printer copy going on afterwards.

#include <gtest/gtest.h>

#include "support/rig.h"

namespace zl::test {
namespace {

constexpr std::string_view kCancelled = "═════════ Cancelled ═════════";

class FileCommands : public ::testing::Test {
 protected:
  void SetUp() override { rig.startClean(); }
  void run(std::uint8_t command, const std::string& keys) {
    rig.session.con.clearScreen();
    rig.sound.clear();
    rig.press(command);
    rig.typeAndRun(keys);
  }
  // The row that shows `text`, from 1; 0 when none.
  int rowOf(std::string_view text) const {
    for (int r = 1; r <= 24; ++r)
      if (rig.row(r) == text) return r;
    return 0;
  }
  bool logged() const { return rig.fileExists("ZLK-ERR.DOC"); }

  Rig rig;
};

TEST_F(FileCommands, DeleteShowsTheFirstLinesThenAsks) {
  rig.writeFile("TWO.TXT", "one\r\ntwo\r\n");
  run(scan::kAltY, "two.txt\rn");
  int title = rowOf("═══ Delete a File ═══");
  ASSERT_EQ(title, 2) << rig.screenText();
  EXPECT_EQ(rig.row(title + 3), "***The first 5 lines are:");
  EXPECT_EQ(rig.row(title + 4), "one");
  EXPECT_EQ(rig.row(title + 5), "two");
  EXPECT_EQ(rig.row(title + 6), "*** ARE YOU SURE (y/n)?n");
  EXPECT_EQ(rig.row(title + 7), " (not deleted)");
  EXPECT_EQ(rig.row(title + 8), "═══ Proceed ...");

  rig.writeFile("SEVEN.TXT", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n");
  run(scan::kAltY, "SEVEN.TXT\rn");
  EXPECT_NE(rowOf("5"), 0);
  EXPECT_EQ(rowOf("6"), 0);
}

// "=N" is a WMODEM transfer at PgUp and PgDn only: after the name of a file
// to view, delete or rename it would fetch a file of that name from the
// other side over the one named.
TEST_F(FileCommands, AWmodemOptionStartsNoTransfer) {
  rig.writeFile("TWO.TXT", "one\r\ntwo\r\n");
  for (std::uint8_t command : {scan::kAltV, scan::kAltY, scan::kAltR}) {
    SCOPED_TRACE(command);
    run(command, "two.txt=N\r");
    EXPECT_NE(rig.findRow("one") + rig.findRow("Rename to :"), 0) << rig.screenText();
    rig.typeAndRun(command == scan::kAltV ? "\x1b" : "\r");
    EXPECT_EQ(rig.wire.takeSent(), "");
    EXPECT_EQ(rig.readFile("TWO.TXT"), "one\r\ntwo\r\n");
  }
}

TEST_F(FileCommands, OnlyYInEitherCaseDeletes) {
  struct Case {
    const char* answer;
    bool deleted;
  } cases[] = {{"y", true}, {"Y", true}, {"n", false}, {"x", false}, {"\r", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    rig.writeFile("F.TXT", "text\r\n");
    run(scan::kAltY, std::string("F.TXT\r") + c.answer);
    EXPECT_EQ(rig.fileExists("F.TXT"), !c.deleted);
    EXPECT_NE(rowOf(c.deleted ? " (deleted)" : " (not deleted)"), 0) << rig.screenText();
    EXPECT_EQ(rig.session.transmitChannel, nullptr);
  }
  EXPECT_FALSE(logged());
}

TEST_F(FileCommands, RenameTakesTheNameAsTyped) {
  rig.writeFile("OLD.TXT", "kept");
  run(scan::kAltR, "old.txt\rNew.Txt\r");
  EXPECT_EQ(rig.row(1), "═══ Rename a File ═══");
  int asked = rowOf("   Rename to :New.Txt");
  ASSERT_NE(asked, 0) << rig.screenText();
  EXPECT_EQ(rig.row(asked + 1), "File now : New.Txt");
  EXPECT_FALSE(rig.fileExists("OLD.TXT"));
  EXPECT_EQ(rig.readFile("New.Txt"), "kept");
  EXPECT_EQ(rig.session.state.fileSpec, "");
  EXPECT_EQ(rig.session.transmitChannel, nullptr);
  // The new name was looked for without the error handler.
  EXPECT_FALSE(logged());
}

TEST_F(FileCommands, RenameOntoAnExistingNameChangesNothing) {
  rig.writeFile("A.TXT", "a");
  rig.writeFile("B.TXT", "b");
  run(scan::kAltR, "A.TXT\rb.txt\r");
  EXPECT_NE(rowOf("   Rename to :b.txt  Duplicate filename error ... not renamed"), 0)
      << rig.screenText();
  EXPECT_EQ(rig.sound.bells(), 2);  // the command's and the refusal's
  EXPECT_EQ(rig.readFile("A.TXT"), "a");
  EXPECT_EQ(rig.readFile("B.TXT"), "b");
}

// Enter alone, or the C/R substitute alone, cancels.
TEST_F(FileCommands, AnEmptyNewNameCancels) {
  rig.writeFile("A.TXT", "a");
  for (const char* answer : {"\r", "}\r"}) {
    SCOPED_TRACE(answer);
    run(scan::kAltR, std::string("A.TXT\r") + answer);
    EXPECT_NE(rig.findRow(kCancelled), 0) << rig.screenText();
    EXPECT_TRUE(rig.fileExists("A.TXT"));
    EXPECT_EQ(rig.session.transmitChannel, nullptr);
  }
}

// The platform refuses the new name: the reason, and the command ends.
TEST_F(FileCommands, ANameThePlatformRefusesIsReported) {
  rig.dir.mkdir("SUB");
  struct Case {
    const char* name;
    const char* line;
    int code;
  } cases[] = {
      {"Z:NEW.TXT", "═══ Check disk drive ... not renamed", 71},
      {"NODIR\\NEW.TXT", "═══ File not found ... not renamed", 53},
      {"SUB", "═══ Not a valid file name ... not renamed", 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rig.writeFile("A.TXT", "a");
    run(scan::kAltR, std::string("A.TXT\r") + c.name + "\r");
    EXPECT_NE(rowOf("   Rename to :" + std::string(c.name) + c.line), 0) << rig.screenText();
    EXPECT_TRUE(rig.fileExists("A.TXT"));
    EXPECT_NE(rig.readFile("ZLK-ERR.DOC")
                  .find("Error # " + std::to_string(c.code) + " occured in line 310"),
              std::string::npos);
    EXPECT_FALSE(rig.finished());
  }
  rig.typeAndRun("z");
  EXPECT_EQ(rig.wire.takeSent(), "z");
}

// Printer copy keeps its own channel: it goes on after each of the commands.
TEST_F(FileCommands, PrinterCopyGoesOnAfterwards) {
  rig.pressAndRun(scan::kCtrlPgUp);
  rig.writeFile("A.TXT", "a\r\n");
  rig.writeFile("B.TXT", "b\r\n");
  const char* lines[] = {"one\r", "two\r", "three\r"};
  run(scan::kAltY, "A.TXT\ry");
  rig.receive(lines[0]);
  run(scan::kAltY, "B.TXT\rn");
  rig.receive(lines[1]);
  run(scan::kAltR, "B.TXT\rC.TXT\r");
  rig.receive(lines[2]);
  rig.run();
  EXPECT_EQ(rig.printers.printed("LPT1:"), "one\r\ntwo\r\nthree\r\n");
}

}  // namespace
}  // namespace zl::test
