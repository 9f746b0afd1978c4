// Alt-F: the settings screen, the values typed, the two questions.

#include <gtest/gtest.h>

#include <map>

#include "console/cp437.h"
#include "platform/dos_file_system.h"
#include "session/core/settings_file.h"
#include "support/rig.h"

namespace zl::test {
namespace {

std::string enters(int n) {
  return std::string(n, '\r');
}

// A settings file whose values the program normalises when it applies them.
SessionSettings fileSettings() {
  SessionSettings set;
  set.value(kEcho) = "y";
  set.value(kConnectPrompt) = "connect";
  set.value(kPrintInit) = "ABC";
  return set;
}

// A run on a settings file that the program normalises.
std::unique_ptr<Rig> started() {
  auto rig = std::make_unique<Rig>();
  rig->writeFile("ra-comm.def", formatSettingsFile(fileSettings()));
  rig->startClean();
  return rig;
}

// Alt-F with the values typed (each ended by Enter) and the two answers.
void altF(Rig& rig, const std::string& values, const std::string& answers) {
  rig.press(scan::kAltF);
  rig.typeAndRun(values + answers);
}

TEST(SetDefaults, ShowsTheSettingsAtTheirPlaces) {
  auto rig = started();
  rig->pressAndRun(scan::kAltF);
  EXPECT_EQ(rig->row(1), "═══ Set New Defaults ═══");
  EXPECT_EQ(rig->row(3), " Present program defaults:");
  EXPECT_EQ(rig->bg(3, 79), 7);  // reversed to the end of its 79 columns
  EXPECT_EQ(rig->bg(3, 80), 0);
  EXPECT_EQ(rig->row(5).substr(0, 20), "Baud rate       1200");
  EXPECT_EQ(rig->row(19).substr(0, 18), "Margin width    70");
  EXPECT_EQ(rig->row(5).substr(31), "Screendump file SCRNDUMP.ZLK");
  EXPECT_EQ(rig->row(18).substr(31), "C/R subst.      }");
  EXPECT_EQ(rig->row(21),
            " Enter ◄─┘ to leave unchanged - <space>◄─┘ for 'null' value - <ESC>◄─┘ to quit");
  EXPECT_EQ(rig->row(22), "═══ Enter new values");
  // The first value is typed one blank after "1200"; an empty one three
  // columns into its field.
  EXPECT_EQ(rig->cursorRow(), 5);
  EXPECT_EQ(rig->cursorCol(), 22);
  rig->typeAndRun(enters(12));
  EXPECT_EQ(rig->cursorRow(), 17);
  EXPECT_EQ(rig->cursorCol(), 20);
  EXPECT_EQ(rig->sound.bells(), 1);
}

TEST(SetDefaults, TypedValuesAndTheTwoQuestions) {
  const std::string esc = "\x1b\r";
  struct Case {
    const char* name;
    std::string values;
    std::string answers;
    std::map<int, std::string> changed;  // settings that differ afterwards
    bool fileWritten;
    bool applied;  // the values are applied again
  } cases[] = {
      {"all kept, made permanent", enters(29), "yy", {}, true, true},
      {"all kept, for this run", enters(29), "yn", {}, false, true},
      {"typed but refused", "2400\r" + enters(28), "n", {}, false, false},
      {"four characters at most", "24001\r" + enters(28), "yY", {{kBaudRate, "2400"}}, true, true},
      {"a blank empties", enters(23) + " \r" + enters(5), "yn", {{kPrintInit, ""}}, false, true},
      {"Esc keeps the rest", "300\r" + enters(3) + esc, "yy", {{kBaudRate, "300"}}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto rig = started();
    SessionSettings expected = rig->session.settings;
    for (auto& [setting, value] : c.changed) expected.value(setting) = value;
    altF(*rig, c.values, c.answers);
    EXPECT_EQ(rig->session.settings, expected);
    EXPECT_EQ(rig->readFile("ra-comm.def"),
              formatSettingsFile(c.fileWritten ? expected : fileSettings()));
    // "Connect prompt" is upper-cased after its text was taken: only
    // applying again puts the upper-case form in force.
    EXPECT_EQ(rig->session.derived.connectText, c.applied ? "CONNECT" : "connect");
    EXPECT_EQ(rig->session.derived.printInitString, expected.value(kPrintInit));
    EXPECT_EQ(rig->findRow("═══ Proceed ..."), c.applied ? 21 : 22) << rig->screenText();
    EXPECT_EQ(rig->findRow("(default routine cancelled)"), c.applied ? 0 : 21);
    EXPECT_EQ(rig->bg(21, 70), 0);  // the help line is gone
    EXPECT_EQ(rig->findRow("═══ Enter new values"), 0);
    EXPECT_EQ(rig->keys.pending(), 0u);
    EXPECT_EQ(rig->wire.takeSent(), "");
  }
}

TEST(SetDefaults, ANewDefaultDriveMovesTheLaterFiles) {
  Rig rig;
  rig.dir.mkdir("b");
  rig.writeFile("zephlink.drv", "C: " + rig.dir.path() + "\nB: " + rig.dir.at("b") + "\n");
  rig.realFiles = DosFileSystem(rig.dir.path(), rig.dir.at("zephlink.drv"));
  rig.startClean();
  altF(rig, enters(13) + "b:\r\x1b\r", "yy");
  EXPECT_EQ(rig.session.settings.value(kDefaultDrive), "B:");
  // Written where the settings file was; the files after it are on B:.
  EXPECT_NE(rig.readFile("ra-comm.def").find("\"Default drive\",\"B:\""), std::string::npos);
  EXPECT_FALSE(rig.fileExists("b/ra-comm.def"));
  EXPECT_EQ(rig.session.derived.dirFilePath, "B:ra-comm.dir");
  EXPECT_EQ(rig.session.derived.keyFilePath, "B:ra-comm.key");
  // The settings stay where start-up reads them, so that a later change
  // is what the next start finds.
  altF(rig, "2400\r\x1b\r", "yy");
  EXPECT_EQ(rig.readFile("ra-comm.def"), formatSettingsFile(rig.session.settings));
  EXPECT_NE(rig.readFile("ra-comm.def").find("\"Baud rate\",\"2400\""), std::string::npos);
  EXPECT_FALSE(rig.fileExists("b/ra-comm.def"));
  // The dump file and the error log follow the drive too.
  rig.files.failNext(FsOp::Open, "SCRNDUMP.ZLK", ErrorCode::WriteProtected);
  rig.pressAndRun(scan::kAltS);
  EXPECT_EQ(rig.rowRaw(1).substr(39, 33), cp("═══ CAN'T OPEN B:SCRNDUMP.ZLK ═══"))
      << rig.screenText();
  EXPECT_NE(rig.readFile("b/ZLK-ERR.DOC").find(" Error # 70 occured in line 352 on C:\\ def=B:"),
            std::string::npos);
}

TEST(SetDefaults, ASettingsFileThatCannotBeWrittenRestartsFromTheFunctionKeys) {
  auto rig = started();
  std::size_t opens = rig->wire.opens.size();
  rig->files.failNext(FsOp::Open, "ra-comm.def", ErrorCode::WriteProtected);
  altF(*rig, enters(14) + "20\r\x1b\r", "yy");
  EXPECT_NE(rig->findRow("Correct and hit any key to resume.."), 0) << rig->screenText();
  rig->typeAndRun("x");
  EXPECT_EQ(rig->row(1), "═══ Proceed ...");
  EXPECT_EQ(rig->wire.opens.size(), opens + 1);
  // The new value is kept, the old one stays in force.
  EXPECT_EQ(rig->session.settings.value(kMarginWidth), "20");
  EXPECT_EQ(rig->session.state.alarmColumn, 70);
  EXPECT_EQ(rig->readFile("ra-comm.def"), formatSettingsFile(fileSettings()));
}

TEST(SetDefaults, ASettingThePortRefusesIsNamedAndTheTemplatesTaken) {
  auto rig = started();
  altF(*rig, "abc\r\x1b\r", "yn");
  EXPECT_NE(rig->findRow("\"Baud rate\" abc cannot be used; 1200 is in force for this run"), 0)
      << rig->screenText();
  EXPECT_EQ(rig->session.settings.value(kBaudRate), "abc");
  EXPECT_EQ(rig->session.state.portOpenString, "COM1:1200,N,8,1,CS,DS");
}

TEST(SetDefaults, AFullDiskLeavesTheSettingsFileAsItWas) {
  auto rig = started();
  const std::string before = rig->readFile("ra-comm.def");
  rig->files.failWritesAfter("*.*", 100, ErrorCode::DiskFull);
  altF(*rig, enters(14) + "20\r\x1b\r", "yy");
  EXPECT_NE(rig->findRow("═══ DISK IS FULL ═══"), 0) << rig->screenText();
  EXPECT_EQ(rig->readFile("ra-comm.def"), before);
}

}  // namespace
}  // namespace zl::test
