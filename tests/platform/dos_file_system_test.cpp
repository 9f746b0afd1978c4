/*
 * Checks how DOS names, drives and directories are carried over to a host tree whose names are
 * case sensitive. A drive map file gives letters to host directories, and the start directory
 * decides the first current drive and its current directory; from there names resolve through the
 * drive's own current directory. Opening, listing, renaming and deleting report failure by a
 * PlatformError, while the drive and directory calls return DOS result codes. Most tests build
 * their own file system with make(), because current drives and directories are state that one
 * call leaves for the next.
 */
#include "platform/dos_file_system.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>

#include "platform/platform_error.h"
#include "support/error_code_of.h"
#include "support/temp_dir.h"

namespace zl {
namespace {

// C: and D: map to c/ and d/ of a temp dir; the program starts in
// C:\home\ann\bbs.
class DosFileSystemTest : public ::testing::Test {
 protected:
  // The tree holds deliberate traps: two files whose names differ only in case, a file without an
  // extension, and a directory called sub2.txt that a *.txt listing must leave out.
  DosFileSystemTest() {
    for (const char* dir : {"c/home/ann/bbs", "c/WORK/sub", "c/WORK/sub2.txt", "d/Down"})
      tmp.mkdir(dir);
    for (const char* file :
         {"c/home/ann/bbs/Notes.TXT", "c/home/ann/bbs/MIXED.TXT", "c/home/ann/bbs/Mixed.txt",
          "c/WORK/Data.Bin", "c/WORK/b.txt", "c/WORK/A.TXT", "c/WORK/readme"})
      tmp.write(file, "x");
    tmp.write("zephlink.drv", "C: " + tmp.at("c") + "\nD: " + tmp.at("d") + "\n");
  }
  // The start directory is given below the temporary directory and has to exist in the tree made
  // by the constructor.
  DosFileSystem make(const std::string& startRel = "c/home/ann/bbs") {
    return DosFileSystem(tmp.at(startRel), tmp.at("zephlink.drv"));
  }
  // The drive may be '@' for the current one. On failure the expectation is recorded and "?" comes
  // back, which no real path can be.
  std::string current(DosFileSystem& fs, char drive) {
    std::string path = "?";
    EXPECT_EQ(fs.getCurrentDir(drive, path), 0) << drive;
    return path;
  }

  TempDir tmp;
};

// A part that exists takes its spelling from the disk, a missing one stays as typed. An exact
// match wins over one that differs in case, so both Mixed files can be reached; "mixed.Txt"
// matches neither exactly and gets MIXED.TXT. "C:data.bin" has no leading separator and so starts
// at C:'s current directory, not at the root. Going up stops at the drive's root: "D:\..\..\x" is
// d/x and cannot leave the mapped directory.
TEST_F(DosFileSystemTest, ResolvesNamesToHostPaths) {
  auto fs = make();
  struct Case {
    const char* name;
    const char* host;  // below the temp dir
  };
  const Case cases[] = {
      {"notes.txt", "c/home/ann/bbs/Notes.TXT"},
      {".\\NOTES.TXT", "c/home/ann/bbs/Notes.TXT"},
      {"NEW.Txt", "c/home/ann/bbs/NEW.Txt"},
      {"\\work\\data.bin", "c/WORK/Data.Bin"},
      {"/WORK/DATA.BIN", "c/WORK/Data.Bin"},
      {"c:\\Work/data.BIN", "c/WORK/Data.Bin"},
      {"C:data.bin", "c/home/ann/bbs/data.bin"},
      {"..\\..\\..\\..\\..\\work\\data.bin", "c/WORK/Data.Bin"},
      {"\\work\\NewDir\\f", "c/WORK/NewDir/f"},
      {"Mixed.txt", "c/home/ann/bbs/Mixed.txt"},
      {"MIXED.TXT", "c/home/ann/bbs/MIXED.TXT"},
      {"mixed.Txt", "c/home/ann/bbs/MIXED.TXT"},
      {"d:down\\x.zip", "d/Down/x.zip"},
      {"D:\\..\\..\\x", "d/x"},
  };
  for (const auto& c : cases) EXPECT_EQ(fs.hostPath(c.name), tmp.at(c.host)) << c.name;
}

TEST_F(DosFileSystemTest, NewFileKeepsTheCaseAsGiven) {
  auto fs = make();
  fs.open("\\work\\New.Log", OpenMode::Write)->write("hello");
  EXPECT_EQ(tmp.read("c/WORK/New.Log"), "hello");
  // The file was made in \work, so the bare name, looked up in the start directory, must not find
  // it.
  EXPECT_EQ(codeOf([&] { fs.open("NEW.LOG", OpenMode::Read); }), ErrorCode::FileNotFound);
  EXPECT_EQ(fs.open("\\WORK\\NEW.LOG", OpenMode::Read)->read(10), "hello");
}

// A missing file and a missing directory share one code, an unmapped drive has its own, and names
// that cannot mean a file are refused even when the mode would create one. Renaming onto "A.txt"
// fails because A.TXT exists: the clash is found without regard to case.
TEST_F(DosFileSystemTest, FailuresCarryTheirCodes) {
  auto fs = make();
  struct Case {
    const char* what;
    std::function<void()> op;
    ErrorCode code;
  };
  const Case cases[] = {
      {"read missing", [&] { fs.open("missing.txt", OpenMode::Read); }, ErrorCode::FileNotFound},
      {"write in missing dir", [&] { fs.open("\\nodir\\x", OpenMode::Write); },
       ErrorCode::FileNotFound},
      {"read unmapped drive", [&] { fs.open("Q:x.txt", OpenMode::Read); }, ErrorCode::DiskNotReady},
      {"create unmapped drive", [&] { fs.open("q:\\x.txt", OpenMode::Append); },
       ErrorCode::DiskNotReady},
      {"empty name", [&] { fs.open("", OpenMode::Read); }, ErrorCode::BadFileName},
      {"NUL in name", [&] { fs.open(std::string("a\0b", 3), OpenMode::Write); },
       ErrorCode::BadFileName},
      {"drive only", [&] { fs.open("C:", OpenMode::Write); }, ErrorCode::BadFileName},
      {"trailing separator", [&] { fs.open("\\WORK\\", OpenMode::Read); }, ErrorCode::BadFileName},
      {"a directory", [&] { fs.open("\\WORK", OpenMode::Read); }, ErrorCode::BadFileName},
      {"wildcard", [&] { fs.open("*.TXT", OpenMode::Append); }, ErrorCode::BadFileName},
      {"list unmapped drive", [&] { fs.list("Q:*.*"); }, ErrorCode::DiskNotReady},
      {"list no match", [&] { fs.list("*.XYZ"); }, ErrorCode::FileNotFound},
      {"list missing dir", [&] { fs.list("\\NODIR\\*.*"); }, ErrorCode::FileNotFound},
      {"delete missing", [&] { fs.remove("missing.txt"); }, ErrorCode::FileNotFound},
      {"rename missing", [&] { fs.rename("missing.txt", "x.txt"); }, ErrorCode::FileNotFound},
      {"rename onto existing", [&] { fs.rename("notes.txt", "\\work\\A.txt"); },
       ErrorCode::BadFileName},
      {"rename to other drive", [&] { fs.rename("notes.txt", "D:notes.txt"); },
       ErrorCode::BadFileName},
  };
  for (const auto& c : cases) EXPECT_EQ(codeOf(c.op), c.code) << c.what;
  // Both refused renames named this file as their source, and it must still be there.
  EXPECT_TRUE(tmp.exists("c/home/ann/bbs/Notes.TXT"));
}

// Opening a FIFO normally waits for the other end, so a FIFO in place of the settings file could
// hang the program at start-up. It has to be refused in every mode.
TEST_F(DosFileSystemTest, AFifoIsRefusedAndNeverWaitedFor) {
  ASSERT_EQ(mkfifo(tmp.at("c/home/ann/bbs/ra-comm.def").c_str(), 0600), 0);
  auto fs = make();
  const OpenMode modes[] = {OpenMode::Read, OpenMode::Write, OpenMode::Append, OpenMode::Random};
  auto refused = [&](OpenMode mode) {
    return codeOf([&] { fs.open("RA-COMM.DEF", mode); }) == ErrorCode::BadFileName;
  };
  {
    // With a peer on the FIFO an open does not block, so a fault shows here
    // as a FIFO taken for a file, not as a hang.
    int peer = ::open(tmp.at("c/home/ann/bbs/ra-comm.def").c_str(), O_RDWR | O_NONBLOCK);
    // Opening for reading and writing makes this test both ends of the FIFO, so neither a reader
    // nor a writer would have to wait.
    ASSERT_GE(peer, 0);
    // ASSERT, not EXPECT: a failure must end the test here, before the loop without a peer, which
    // could then block for good.
    for (OpenMode mode : modes) ASSERT_TRUE(refused(mode)) << static_cast<int>(mode);
    ::close(peer);
  }
  for (OpenMode mode : modes) EXPECT_TRUE(refused(mode)) << "no peer " << static_cast<int>(mode);
}

TEST_F(DosFileSystemTest, WriteProtectedDirectory) {
  // Permission bits do not stop root, so the open would succeed and the test would fail for no
  // reason.
  if (geteuid() == 0) GTEST_SKIP() << "root writes anywhere";
  auto fs = make();
  chmod(tmp.at("d/Down").c_str(), 0555);
  EXPECT_EQ(codeOf([&] { fs.open("D:\\DOWN\\X", OpenMode::Write); }), ErrorCode::WriteProtected);
  // Write permission is given back before the fixture removes its tree.
  chmod(tmp.at("d/Down").c_str(), 0755);
}

TEST_F(DosFileSystemTest, DeleteRenameAndExists) {
  auto fs = make();
  EXPECT_TRUE(fs.exists("NOTES.TXT"));
  // Only files count as existing. An unmapped drive or an empty name answers false as well,
  // instead of throwing as open does.
  EXPECT_FALSE(fs.exists("\\WORK"));  // a directory
  EXPECT_FALSE(fs.exists("Q:NOTES.TXT"));
  EXPECT_FALSE(fs.exists(""));
  fs.rename("notes.txt", "Renamed.Txt");
  EXPECT_TRUE(tmp.exists("c/home/ann/bbs/Renamed.Txt"));
  EXPECT_FALSE(fs.exists("notes.txt"));
  fs.remove("RENAMED.TXT");
  EXPECT_FALSE(tmp.exists("c/home/ann/bbs/Renamed.Txt"));
}

// "*.*" also takes names without an extension, but "*" takes only those, hence just readme. A path
// ending in a separator, or a bare drive, lists everything there. Directories are left out, and
// the order ignores case: A.TXT, b.txt, Data.Bin.
TEST_F(DosFileSystemTest, ListsMatchingFilesSorted) {
  auto fs = make();
  using V = std::vector<std::string>;
  struct Case {
    const char* pattern;
    V names;
  };
  const Case cases[] = {
      {"C:\\WORK\\*.*", {"A.TXT", "b.txt", "Data.Bin", "readme"}},
      {"\\work\\", {"A.TXT", "b.txt", "Data.Bin", "readme"}},
      {"\\work\\*", {"readme"}},
      {"/WORK/*.txt", {"A.TXT", "b.txt"}},
      {"\\WORK\\?.TXT", {"A.TXT", "b.txt"}},
      {"\\WORK\\D*.B?N", {"Data.Bin"}},
      {"*.*", {"MIXED.TXT", "Mixed.txt", "Notes.TXT"}},
      {"c:", {"MIXED.TXT", "Mixed.txt", "Notes.TXT"}},
      {"notes.txt", {"Notes.TXT"}},
  };
  for (const auto& c : cases) EXPECT_EQ(fs.list(c.pattern), c.names) << c.pattern;
}

TEST_F(DosFileSystemTest, DriveAndDirectoryCalls) {
  auto fs = make();
  // Preset so that the check after the failed call can show that the output is left alone on an
  // error.
  std::string path = "untouched";
  EXPECT_EQ(fs.currentDrive(), 'C');
  EXPECT_EQ(current(fs, '@'), "home\\ann\\bbs");
  EXPECT_EQ(current(fs, 'd'), "");
  // 15 is the DOS code for an invalid drive; 3, in the table below, is the one for a path not
  // found.
  EXPECT_EQ(fs.getCurrentDir('Q', path), 15);
  EXPECT_EQ(path, "untouched");

  struct Case {
    std::string path;
    int result;
  };
  // The order matters: the failing calls must change nothing, and the last two set the directories
  // checked after the loop. The D: path is 7 characters and a NUL, 8 in all, and the NUL is
  // ignored.
  const Case cases[] = {
      {"C:\\nosuch", 3}, {"C:\\WORK\\Data.Bin", 3},         {"Q:\\", 15},
      {"", 3},           {std::string("D:\\DOWN\0", 8), 0}, {"C:\\work\\SUB", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(fs.changeDir(c.path), c.result) << c.path;
  // The directory was given as "work\SUB" but is reported as the disk spells it.
  EXPECT_EQ(current(fs, 'C'), "WORK\\sub");
  EXPECT_EQ(current(fs, 'D'), "Down");
  EXPECT_EQ(fs.currentDrive(), 'C');  // changing D's directory does not select D

  EXPECT_EQ(fs.changeDir("C:\\"), 0);
  EXPECT_EQ(current(fs, 'C'), "");
  EXPECT_EQ(fs.changeDir("D:.."), 0);
  EXPECT_EQ(current(fs, 'D'), "");
  // Leaves D: in Down, so that the bare "x.zip" below shows that selecting a drive brings back its
  // own directory.
  EXPECT_EQ(fs.changeDir("D:Down"), 0);

  fs.selectDrive('d');
  EXPECT_EQ(fs.currentDrive(), 'D');
  EXPECT_EQ(fs.hostPath("x.zip"), tmp.at("d/Down/x.zip"));
  // C: still has the root as its current directory, set above, although D: is now selected.
  EXPECT_EQ(fs.hostPath("C:x.zip"), tmp.at("c/x.zip"));
  fs.selectDrive('Q');  // not there: stays on D:
  EXPECT_EQ(fs.currentDrive(), 'D');
}

// Each block starts with another map or start directory. The start directory must stay reachable
// under some letter, because the program's own files are opened by bare names.
TEST_F(DosFileSystemTest, StartDriveAndDirectory) {
  tmp.mkdir("c/home/ann/deep");
  // C: and E: overlap on purpose, F: leads nowhere, and G: is a relative path.
  tmp.write("nested.drv", "C: " + tmp.at("c") + "\nE: " + tmp.at("c/home") +
                              "\nF: " + tmp.at("nowhere") + "\nG: d\n");
  {
    DosFileSystem fs(tmp.at("c/home/ann/deep"), tmp.at("nested.drv"));
    // Both C: and E: contain the start directory, but E: is mapped deeper and wins.
    EXPECT_EQ(fs.currentDrive(), 'E');  // the closest mapped drive holding the start
    EXPECT_EQ(current(fs, '@'), "ann\\deep");
    // Only the drive holding the start begins in a subdirectory; the others begin at their root.
    EXPECT_EQ(current(fs, 'C'), "");
    std::string path;
    EXPECT_EQ(fs.getCurrentDir('F', path), 15);  // its directory does not exist
  }
  {
    DosFileSystem fs(tmp.path(), tmp.at("nested.drv"));  // "G: d" is below the start
    EXPECT_EQ(fs.hostPath("G:\\x"), tmp.at("d/x"));
  }
  {
    DosFileSystem fs(tmp.at("c/home/ann"), tmp.at("no-such.drv"));
    EXPECT_EQ(fs.currentDrive(), 'C');  // C: is the host root
    // A DOS current directory has no leading separator, so the host path loses its first slash
    // before the others are turned round.
    std::string want = tmp.at("c/home/ann").substr(1);
    std::replace(want.begin(), want.end(), '/', '\\');
    EXPECT_EQ(current(fs, 'C'), want);
    EXPECT_EQ(fs.hostPath("\\etc\\x"), "/etc/x");
  }
  // The program's own files stay where it was started: a C: line that would
  // hide the start directory is dropped, unless another letter holds it.
  tmp.write("c-away.drv", "C: " + tmp.at("d") + "\n");
  tmp.write("c-away-e-home.drv", "C: " + tmp.at("d") + "\nE: " + tmp.at("c/home") + "\n");
  {
    DosFileSystem fs(tmp.at("c/home/ann"), tmp.at("c-away.drv"));
    EXPECT_EQ(fs.currentDrive(), 'C');
    EXPECT_EQ(fs.hostPath("ra-comm.def"), tmp.at("c/home/ann/ra-comm.def"));
    // With the C: line dropped, C: is the host root, just as without a map.
    EXPECT_EQ(fs.hostPath("\\etc\\x"), "/etc/x");
  }
  {
    DosFileSystem fs(tmp.at("c/home/ann"), tmp.at("c-away-e-home.drv"));
    EXPECT_EQ(fs.currentDrive(), 'E');
    EXPECT_EQ(fs.hostPath("ra-comm.def"), tmp.at("c/home/ann/ra-comm.def"));
    // Here E: holds the start directory, so the C: line hides nothing and keeps its effect.
    EXPECT_EQ(fs.hostPath("C:\\Down"), tmp.at("d/Down"));
  }
}

TEST_F(DosFileSystemTest, FreeSpace) {
  auto fs = make();
  auto free = fs.freeSpace('c');
  ASSERT_TRUE(free.has_value());
  EXPECT_EQ(free->sectorsPerCluster, 1);
  EXPECT_GT(free->bytesPerSector, 0);
  EXPECT_GE(free->freeClusters, 0);
  EXPECT_TRUE(fs.freeSpace('@').has_value());
  // An unmapped drive gives an empty result, not an exception.
  EXPECT_FALSE(fs.freeSpace('Q').has_value());
}

}  // namespace
}  // namespace zl
