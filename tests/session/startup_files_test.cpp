// Start-up with the program's own files damaged, unusable or on a drive that
// is not there: the program says so and goes on, and keeps what the user
// wrote.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "keys/function_key_file.h"
#include "session/core/settings_file.h"
#include "support/rig.h"

namespace zl::test {
namespace {

// A settings file: the template with some values changed.
std::string settingsFile(std::initializer_list<std::pair<int, const char*>> values) {
  SessionSettings s;
  for (const auto& [setting, value] : values) s.value(setting) = value;
  return formatSettingsFile(s);
}

// Rows 1-24 joined by blanks, so that a text wrapped at a blank is found whole.
std::string shown(const Rig& rig) {
  std::string text;
  for (int r = 1; r <= 24; ++r) text += rig.row(r) + " ";
  return text;
}

bool shows(const Rig& rig, const std::string& text) {
  return shown(rig).find(text) != std::string::npos;
}

// Start-up got through: the port opened once and the terminal is ready.
void expectTerminal(const Rig& rig) {
  EXPECT_FALSE(rig.finished()) << rig.exitMessage();
  EXPECT_EQ(rig.wire.opens.size(), 1u);
  EXPECT_NE(rig.findRow("═══ Proceed ..."), 0) << rig.screenText();
}

TEST(StartupFiles, AFailureThatComesBackLeavesTheFilesWhereTheyCanBeUsed) {
  struct Case {
    const char* name;
    const char* drive;    // the "Default drive" setting
    bool keyFileRefused;  // every open of the key file is refused
    const char* notice;
    const char* keyFile;  // where the keys are read from afterwards
  } cases[] = {
      {"a drive that is not there", "Q:", false,
       "\"Default drive\" Q: cannot be used; the program's files are in the start directory "
       "for this run",
       "ra-comm.key"},
      {"a start directory that cannot be written", "", true,
       "ra-comm.key cannot be used (Disk write protected); the function keys are not loaded",
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.writeFile("ra-comm.def", settingsFile({{kDefaultDrive, c.drive}}));
    if (c.keyFileRefused) rig.files.failEvery(FsOp::Open, "ra-comm.key", ErrorCode::WriteProtected);
    rig.start();
    // The first time the user may correct it.
    EXPECT_NE(rig.findRow("Correct and hit any key to resume.."), 0) << rig.screenText();
    EXPECT_TRUE(rig.wire.opens.empty());
    rig.typeAndRun(" ");
    // The second time the program says why and goes on.
    EXPECT_EQ(rig.findRow("Correct and hit any key to resume.."), 0) << rig.screenText();
    EXPECT_TRUE(shows(rig, c.notice)) << rig.screenText();
    expectTerminal(rig);
    EXPECT_EQ(rig.session.settings.value(kDefaultDrive), c.drive);  // as the user wrote it
    if (c.keyFile) {
      EXPECT_EQ(rig.session.derived.keyFilePath, c.keyFile);
      EXPECT_EQ(rig.session.derived.errorLogPath, "ZLK-ERR.DOC");
      EXPECT_TRUE(rig.fileExists(c.keyFile));
    }
    rig.typeAndRun("a");
    EXPECT_EQ(rig.wire.takeSent(), "\ra");
  }
}

TEST(StartupFiles, AFileThatIsNoRegularFileIsNamedAndTheProgramGoesOn) {
  struct Case {
    const char* file;
    const char* notice;
  } cases[] = {
      {"ra-comm.def",
       "ra-comm.def cannot be used (Bad file name); the defaults are in force for this run"},
      {"ra-comm.key",
       "ra-comm.key cannot be used (Bad file name); the function keys are not loaded"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Rig rig;
    ASSERT_EQ(mkfifo(rig.dir.at(c.file).c_str(), 0600), 0);
    rig.start();
    expectTerminal(rig);
    EXPECT_TRUE(shows(rig, c.notice)) << rig.screenText();
    EXPECT_EQ(rig.session.state.portOpenString, "COM1:1200,N,8,1,CS,DS");
    struct stat st {};
    ASSERT_EQ(lstat(rig.dir.at(c.file).c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));  // left as it was
    EXPECT_FALSE(rig.fileExists(std::string(c.file) + ".bad"));
  }
}

TEST(StartupFiles, LineSettingsThePortRefusesGiveWayToTheTemplatesForThisRun) {
  struct Case {
    int setting;
    const char* value;
    const char* notice;
  } cases[] = {
      {kBaudRate, "99999999",
       "\"Baud rate\" 99999999 cannot be used; 1200 is in force for this run"},
      {kBaudRate, "-5", "\"Baud rate\" -5 cannot be used"},
      {kBaudRate, "abc", "\"Baud rate\" abc cannot be used"},
      {kDataBits, "9", "\"Data bits\" 9 cannot be used; 8 is in force for this run"},
      {kParity, "X", "\"Parity\" X cannot be used; N is in force for this run"},
      {kCommInit, ",CS,XX", "\"Comm. init.\" ,CS,XX cannot be used; ,CS,DS is in force"},
      // Emptied at Alt-F: no name to open.
      {kCommPort, "", "\"Comm. port\"  cannot be used; COM1: is in force for this run"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // A good one beside it stays in force.
    const std::string stored = settingsFile({{kStopBits, "2"}, {c.setting, c.value}});
    Rig rig;
    rig.writeFile("ra-comm.def", stored);
    rig.start();
    expectTerminal(rig);
    EXPECT_TRUE(shows(rig, c.notice)) << rig.screenText();
    EXPECT_EQ(rig.session.state.portOpenString, "COM1:1200,N,8,2,CS,DS");
    EXPECT_EQ(rig.session.state.comm.text(), "1200,N,8,2");
    // The setting and the file keep what the user wrote.
    EXPECT_EQ(rig.session.settings.value(c.setting), c.value);
    EXPECT_EQ(rig.readFile("ra-comm.def"), stored);
  }
}

TEST(StartupFiles, ADamagedSettingsFileIsKeptBesideTheNewOne) {
  const std::string good = settingsFile({{kBaudRate, "2400"}});
  std::string lineMissing = good;
  lineMissing.erase(lineMissing.find("\"Parity\""),
                    lineMissing.find("\"Data bits\"") - lineMissing.find("\"Parity\""));
  std::string badLine = good;
  badLine.replace(badLine.find("\"Echo\",\"N\""), 10, "\"Echo\",\"N");
  struct Case {
    const char* name;
    std::string file;
    const char* keptBefore;  // an older ra-comm.def.bad
  } cases[] = {
      {"one line missing", lineMissing, nullptr},
      {"one bad line", badLine, nullptr},
      {"a wrong marker, an older one kept", "X\r\n" + good, "older"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.writeFile("ra-comm.def", c.file);
    if (c.keptBefore) rig.writeFile("ra-comm.def.bad", c.keptBefore);
    rig.start();
    expectTerminal(rig);
    EXPECT_EQ(rig.readFile("ra-comm.def"), formatSettingsFile(SessionSettings()));
    EXPECT_EQ(rig.readFile("ra-comm.def.bad"), c.file);  // the last one kept
    EXPECT_TRUE(shows(rig,
                      "ra-comm.def was damaged; the defaults are in force; your file is saved as "
                      "ra-comm.def.bad"))
        << rig.screenText();
    EXPECT_EQ(rig.row(20), "═══ Proceed ...");
  }
}

TEST(StartupFiles, AForeignKeyFileIsKeptBesideTheNewOne) {
  const std::string foreign(300, 'x');
  Rig rig;
  rig.writeFile("ra-comm.key", foreign);
  rig.start();
  expectTerminal(rig);
  EXPECT_EQ(rig.readFile("ra-comm.key.bad"), foreign);
  EXPECT_TRUE(shows(rig,
                    "ra-comm.key was damaged; the function keys are empty; your file is saved as "
                    "ra-comm.key.bad"))
      << rig.screenText();
  std::string keys = rig.readFile("ra-comm.key");
  ASSERT_EQ(keys.size(), 41u * 128);
  EXPECT_EQ(keys.substr(0, 128), keyHeaderRecord());
}

TEST(StartupFiles, ANewFileThatCannotBeWrittenWholeIsNotLeftCutOff) {
  // The disk is full after 300 bytes of any file.
  Rig rig;
  rig.files.failWritesAfter("*.*", 300, ErrorCode::DiskFull);
  rig.start();
  expectTerminal(rig);
  EXPECT_FALSE(rig.fileExists("ra-comm.def"));
  EXPECT_FALSE(rig.fileExists("ra-comm.key"));
  EXPECT_EQ(rig.session.settings, SessionSettings());  // the template is in force
  rig.pressAndRun(scan::kAltD);
  EXPECT_FALSE(rig.fileExists("ra-comm.dir"));
}

}  // namespace
}  // namespace zl::test
