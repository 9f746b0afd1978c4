// Alt-G (and Alt-L): drives named by letter in either case, directories
// always from the root, the refusals, and files found in the new place.

#include <gtest/gtest.h>

#include "keys/function_key_file.h"
#include "support/rig.h"

namespace zl::test {
namespace {

constexpr std::string_view kCancelled = "═════════ Cancelled ═════════";
constexpr std::string_view kPattern =
    "    drv:\\dir\\sub      drv:      dir      dir\\sub      \\dir      \\dir\\sub";

// C: is the rig's directory, B: its "B-drive"; Z: is not mapped.
class DriveChange : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.dir.mkdir("DOCS");
    rig.dir.mkdir("SUB/DOCS");
    rig.dir.mkdir("B-drive/DOCS");
    rig.startClean();
  }
  void change(const std::string& input, std::uint8_t command = scan::kAltG) {
    rig.session.con.clearScreen();
    rig.sound.clear();
    rig.press(command);
    rig.typeAndRun(input + "\r");
  }
  std::string where() const {
    return rig.session.state.currentDrive + rig.session.state.currentDir;
  }
  std::string lastLine(int back = 1) const { return rig.row(rig.cursorRow() - back); }

  Rig rig{RigLine::Fake, "B"};
};

TEST_F(DriveChange, ShowsThePatternAndTheCurrentDirectoryThenAsks) {
  rig.press(scan::kAltL);
  rig.run();
  EXPECT_EQ(rig.row(2), "═══ New drive and/or directory ═══");
  EXPECT_EQ(rig.row(3), "");
  EXPECT_EQ(rig.row(4), "Current directory : C:\\");
  EXPECT_EQ(rig.row(6), "Change to :");
  EXPECT_NE(rig.row(25).find(kPattern), std::string::npos) << rig.row(25);
  rig.typeAndRun("\r");
  EXPECT_NE(rig.findRow(kCancelled), 0);
  EXPECT_EQ(rig.row(25), "");
  EXPECT_EQ(where(), "C:\\");
}

TEST_F(DriveChange, MovesToTheDriveAndDirectoryNamed) {
  struct Case {
    const char* from;  // the directory to be in first
    const char* input;
    const char* shown;
  } cases[] = {
      {"C:\\", "B:", "B:\\"},
      {"C:\\", "b:", "B:\\"},
      {"C:\\", "B:\\DOCS", "B:\\DOCS"},
      {"C:\\", "B:DOCS", "B:\\DOCS"},
      {"C:\\SUB", "DOCS", "C:\\DOCS"},
      // Each drive keeps its own current directory.
      {"B:\\", "c:", "C:\\DOCS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    change(c.from);
    ASSERT_EQ(where(), c.from);
    change(c.input);
    EXPECT_EQ(lastLine(2), std::string("Current directory : ") + c.shown) << rig.screenText();
    EXPECT_EQ(where(), c.shown);
    EXPECT_EQ(rig.findRow(kCancelled), 0);
  }
  // The test file is created and deleted again.
  EXPECT_FALSE(rig.fileExists("ZLKERR.TES") || rig.fileExists("B-drive/ZLKERR.TES"));
  EXPECT_FALSE(rig.fileExists("ZLK-ERR.DOC"));
}

TEST_F(DriveChange, FilesNamedWithoutAPathAreFoundInTheNewPlace) {
  rig.writeFile("B-drive/DOCS/NOTE.TXT", "in docs\r\n");
  change("B:DOCS");
  rig.press(scan::kAltV);
  rig.typeAndRun("note.txt\r");
  EXPECT_NE(rig.findRow("in docs"), 0) << rig.screenText();
  rig.typeAndRun(" ");
  rig.press(scan::kPgDn);
  rig.typeAndRun("cap.txt\r");
  rig.receive("caught");
  rig.run();
  rig.pressAndRun(scan::kPgDn);
  EXPECT_EQ(rig.readFile("B-drive/DOCS/CAP.TXT"), "caught");
}

// The settings, the dialing directory and the function keys are read from
// the start directory at the next start: they are kept there whatever
// directory the program is in when they are changed.
TEST_F(DriveChange, TheProgramsOwnFilesStayWhereTheProgramStarted) {
  change("\\SUB");
  rig.press(scan::kAltJ);
  rig.typeAndRun("r");
  rig.pressAndRun(scan::kF1);
  rig.typeAndRun("kept\rx");
  rig.press(scan::kAltF);
  rig.typeAndRun("2400\r\x1b\ryy");
  rig.pressAndRun(scan::kAltD);
  rig.typeAndRun("x\r");
  ASSERT_EQ(where(), "C:\\SUB");
  EXPECT_EQ(keyRecordText(rig.readFile("ra-comm.key").substr(kKeyRecordSize, kKeyRecordSize)),
            "kept");
  EXPECT_NE(rig.readFile("ra-comm.def").find("\"Baud rate\",\"2400\""), std::string::npos);
  EXPECT_TRUE(rig.fileExists("ra-comm.dir"));
  for (const char* name : {"ra-comm.key", "ra-comm.def", "ra-comm.dir"})
    EXPECT_FALSE(rig.fileExists(std::string("SUB/") + name)) << name;
}

// A capture goes on into the file it opened, which a dump opens again.
TEST_F(DriveChange, ACaptureKeepsItsFile) {
  rig.press(scan::kPgDn);
  rig.typeAndRun("cap.txt\r");
  rig.receive("ab");
  rig.run();
  change("\\SUB");
  rig.pressAndRun(scan::kAltS);
  rig.receive("cd");
  rig.run();
  rig.pressAndRun(scan::kPgDn);
  EXPECT_EQ(rig.readFile("CAP.TXT"), "abcd");
  EXPECT_FALSE(rig.fileExists("SUB/CAP.TXT"));
}

// An upload goes on from the file it opened, which the file commands open
// again by name after a change of directory.
TEST_F(DriveChange, AnUploadKeepsItsFile) {
  rig.writeFile("F.TXT", std::string(600, 'q'));
  rig.writeFile("SUB/F.TXT", std::string(600, 'z'));
  rig.writeFile("SUB/NOTE.TXT", "a note\r\n");
  rig.wire.room = 200;
  rig.press(scan::kPgUp);
  rig.typeAndRun("F.TXT\r");
  change("\\SUB");
  rig.press(scan::kAltV);
  rig.typeAndRun("NOTE.TXT\r ");
  ASSERT_TRUE(rig.session.state.transmitActive) << rig.screenText();
  rig.wire.room = 10000;
  rig.runFor(1);
  EXPECT_EQ(rig.wire.takeSent(), std::string(600, 'q'));
  EXPECT_NE(rig.findRow("═══ End Of File C:\\F.TXT ═══"), 0) << rig.screenText();
}

TEST_F(DriveChange, ADirectoryThatIsNotThereCancels) {
  struct Case {
    std::optional<int> result;  // what the platform's change gives
    const char* message;
    int bells;
  } cases[] = {{std::nullopt, "Path or Directory not found", 3}, {5, "Bad name", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    rig.files.setChangeDirResult(c.result);
    change("\\NOSUCH");
    EXPECT_EQ(lastLine(4), c.message) << rig.screenText();
    EXPECT_EQ(lastLine(3), "Current directory : C:\\");
    EXPECT_EQ(lastLine(2), kCancelled);
    EXPECT_EQ(rig.sound.bells(), c.bells);  // the command's, the refusal's, the cancel's
    EXPECT_EQ(where(), "C:\\");
  }
}

// A drive that fails its test: the handler's line, and the program stays on
// the drive it was on.
TEST_F(DriveChange, ADriveThatFailsItsTestLeavesTheDriveAsItWas) {
  change("\\SUB");
  change("Z:");
  int line = rig.findRow("═══ Check disk drive Try again.");
  ASSERT_NE(line, 0) << rig.screenText();
  EXPECT_EQ(rig.row(line + 2), "Current directory : C:\\SUB");
  EXPECT_EQ(where(), "C:\\SUB");
  EXPECT_EQ(rig.files.currentDrive(), 'C');
  // The log is named without a path: it is written where the program is.
  EXPECT_NE(rig.readFile("SUB/ZLK-ERR.DOC").find("Error # 71 occured in line 177"),
            std::string::npos);
}

// The drive that was current is not tested again: a test that fails there
// too cannot make the command ask for ever.
TEST_F(DriveChange, ATestThatFailsOnEveryDriveEndsOnce) {
  rig.files.failEvery(FsOp::Open, "ZLKERR.TES", ErrorCode::WriteProtected);
  change("B:");
  EXPECT_EQ(lastLine(4), "═══ Disk is write protected Try again.") << rig.screenText();
  EXPECT_EQ(where(), "C:\\");
  std::string log = rig.readFile("ZLK-ERR.DOC");
  EXPECT_EQ(log.find("occured"), log.rfind("occured")) << log;  // one entry
}

// A failure that sends the program elsewhere keeps the drive it was on, also
// when it comes after the new drive was selected.
TEST_F(DriveChange, AFailureThatLeavesTheCommandKeepsTheDrive) {
  for (FsOp op : {FsOp::Open, FsOp::Remove}) {
    SCOPED_TRACE(static_cast<int>(op));
    rig.files.failNext(op, "ZLKERR.TES", ErrorCode::DeviceIoError);
    change("B:");
    EXPECT_EQ(where(), "C:\\");
    EXPECT_EQ(rig.files.currentDrive(), 'C');
    EXPECT_EQ(rig.row(25), "");
    rig.typeAndRun("z");
    EXPECT_EQ(rig.wire.takeSent(), "z");
  }
}

}  // namespace
}  // namespace zl::test
