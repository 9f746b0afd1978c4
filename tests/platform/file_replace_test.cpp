// The program's own files replaced without losing them: written whole under
// a temporary name, kept aside before a new one is made.

#include "platform/file_replace.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos_file_system.h"
#include "platform/record_fields.h"
#include "support/error_code_of.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"

namespace zl {
namespace {

// Gives each test a temporary directory that is drive C: for fs, so that a test acts through fs
// and checks the real entries through tmp.
class FileReplaceTest : public ::testing::Test {
 protected:
  FileReplaceTest() { tmp.write("zephlink.drv", "C: " + tmp.path() + "\n"); }
  TempDir tmp;
  DosFileSystem fs{tmp.path(), tmp.at("zephlink.drv")};
};

TEST_F(FileReplaceTest, AFullDiskLeavesTheOldFileAndNoTemporaryOne) {
  tmp.write("ra-comm.def", std::string(600, 'a'));
  // The limit lies between the old size, 600, and the new one, 1200, so the write breaks off
  // partway. The error leaves the lambda as a number, and 0 would mean that the write had
  // succeeded.
  int code = withFileSizeLimit(1000, [&] {
    try {
      writeWholeFile(fs, "RA-COMM.DEF", std::string(1200, 'b'));
    } catch (const PlatformError& e) {
      return e.number();
    }
    return 0;
  });
  EXPECT_EQ(code, 61);
  EXPECT_EQ(tmp.read("ra-comm.def"), std::string(600, 'a'));
  EXPECT_FALSE(tmp.exists("ra-comm.def.tmp"));
  // With the limit gone the same call succeeds, and the file keeps its lower-case name although it
  // is asked for in capitals.
  writeWholeFile(fs, "RA-COMM.DEF", "new");
  EXPECT_EQ(tmp.read("ra-comm.def"), "new");
  EXPECT_FALSE(tmp.exists("ra-comm.def.tmp"));
}

TEST_F(FileReplaceTest, OnlyRegularFilesAreReplaced) {
  tmp.write("file", "x");
  tmp.mkdir("dir");
  // A plain rename() would put a file in the place of a pipe without complaint, so the type has to
  // be checked on both sides, source and target.
  ASSERT_EQ(mkfifo(tmp.at("fifo").c_str(), 0600), 0);
  EXPECT_EQ(codeOf([&] { fs.replace("fifo", "file"); }), ErrorCode::BadFileName);
  EXPECT_EQ(codeOf([&] { fs.replace("file", "fifo"); }), ErrorCode::BadFileName);
  EXPECT_EQ(codeOf([&] { fs.replace("file", "dir"); }), ErrorCode::BadFileName);
  EXPECT_EQ(codeOf([&] { fs.replace("missing", "file"); }), ErrorCode::FileNotFound);
  EXPECT_EQ(codeOf([&] { writeWholeFile(fs, "fifo", "x"); }), ErrorCode::BadFileName);
  struct stat st {};
  // Looks at the type without opening the pipe, because an open for reading would wait for a
  // writer.
  ASSERT_EQ(lstat(tmp.at("fifo").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_EQ(tmp.read("file"), "x");
}

TEST_F(FileReplaceTest, ALinkStaysALink) {
  tmp.mkdir("dotfiles");
  tmp.write("dotfiles/settings", "old");
  ASSERT_EQ(symlink(tmp.at("dotfiles/settings").c_str(), tmp.at("ra-comm.def").c_str()), 0);
  // The new bytes have to go to the link's target: a rename onto the link's own name would leave a
  // regular file there and the old text in dotfiles/settings.
  writeWholeFile(fs, "ra-comm.def", "new");
  struct stat st {};
  // lstat reports on the link itself, where stat would follow it and show a regular file.
  ASSERT_EQ(lstat(tmp.at("ra-comm.def").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(tmp.read("dotfiles/settings"), "new");
  // Kept aside, the link moves and its file stays as it was.
  EXPECT_EQ(keepAside(fs, "ra-comm.def"), "ra-comm.def.bad");
  ASSERT_EQ(lstat(tmp.at("ra-comm.def.bad").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(tmp.read("ra-comm.def.bad"), "new");
  EXPECT_FALSE(tmp.exists("ra-comm.def"));
}

TEST_F(FileReplaceTest, AFramedFileIsMadeNewWhenItIsNotOne) {
  const std::string framed = std::string(frameMarker) + std::string(6, ' ') + "record 2..";
  struct Case {
    const char* name;
    const char* before;  // nullptr: no file
    const char* keptAs;  // the old bytes kept under this name
    std::string after;
  } cases[] = {
      {"missing", nullptr, "", "new"},
      {"empty", "", "", "new"},
      {"foreign", "foreign bytes", "F.DAT.bad", "new"},
      {"framed", framed.c_str(), "", framed},
  };
  // Only foreign bytes are set aside, under F.DAT.bad; a missing or empty file has nothing to
  // keep. A file that begins with the marker is left as it is, and the text from the lambda goes
  // unused.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new directory for each case, so that no F.DAT or F.DAT.bad is left over from the one
    // before.
    TempDir dir;
    dir.write("zephlink.drv", "C: " + dir.path() + "\n");
    // A null pointer leaves the file out, while "" creates an empty one; the two cases differ only
    // here.
    if (c.before) dir.write("F.DAT", c.before);
    DosFileSystem files(dir.path(), dir.at("zephlink.drv"));
    FramedFile f = openFramedFile(files, "F.DAT", 16, [] { return std::string("new"); });
    EXPECT_EQ(f.keptAs, c.keptAs);
    // Makes the comparison start at the first byte, wherever opening left the position.
    f.file->seek(0);
    EXPECT_EQ(f.file->read(100), c.after);
    if (*c.keptAs) {
      EXPECT_EQ(dir.read(c.keptAs), c.before);
    }
  }
}

}  // namespace
}  // namespace zl
