/*
 * Checks a wrapper that injects errors in front of a real DosFileSystem working in a temporary
 * directory. Faults are armed on the wrapper, the calls go through it, and the directory shows
 * what really reached the disk.
 */
#include "support/fault_file_system.h"

#include <gtest/gtest.h>

#include "platform/dos_file_system.h"
#include "support/temp_dir.h"

namespace zl {
namespace {

class FaultFileSystemTest : public ::testing::Test {
 protected:
  // This body runs after tmp, real and fs are built, so the map file appears when real already
  // holds its path.
  FaultFileSystemTest() { tmp.write("zephlink.drv", "C: " + tmp.path() + "\n"); }
  TempDir tmp;
  DosFileSystem real{tmp.path(), tmp.at("zephlink.drv")};
  FaultFileSystem fs{real};
};

TEST_F(FaultFileSystemTest, FailsChosenOperationsOnceOrAlways) {
  tmp.write("A.TXT", "a");
  fs.failNext(FsOp::Open, "*.CAP", ErrorCode::TooManyFiles);
  // The name does not fit *.CAP, so this open neither fails nor uses up the armed fault.
  EXPECT_NO_THROW(fs.open("A.TXT", OpenMode::Read));
  try {
    fs.open("C:\\LOG.cap", OpenMode::Append);
    ADD_FAILURE() << "open did not fail";
  } catch (const PlatformError& e) {
    EXPECT_EQ(e.code(), ErrorCode::TooManyFiles);
  }
  EXPECT_NO_THROW(fs.open("LOG.CAP", OpenMode::Append));

  // Stays armed until clear(). The file still being there afterwards shows that the fault replaces
  // the real removal.
  fs.failEvery(FsOp::Remove, "", ErrorCode::WriteProtected);
  EXPECT_THROW(fs.remove("A.TXT"), PlatformError);
  EXPECT_THROW(fs.remove("A.TXT"), PlatformError);
  EXPECT_TRUE(tmp.exists("A.TXT"));

  fs.setCurrentDirResult(15);
  std::string path;
  EXPECT_EQ(fs.getCurrentDir('@', path), 15);
  // Drops the armed removal fault as well as the result 15, so the remove below reaches the disk.
  fs.clear();
  EXPECT_EQ(fs.getCurrentDir('@', path), 0);
  fs.remove("A.TXT");
  EXPECT_FALSE(tmp.exists("A.TXT"));
}

TEST_F(FaultFileSystemTest, WriteLimitKeepsTheBytesBeforeIt) {
  fs.failWritesAfter("CAPTURE.TXT", 5, ErrorCode::DiskFull);
  auto f = fs.open("capture.txt", OpenMode::Append);
  f->write("abc");
  try {
    // Three of the five bytes are used, so "de" still goes in before the error. After that even
    // one byte is refused.
    f->write("defg");
    ADD_FAILURE() << "write did not fail";
  } catch (const PlatformError& e) {
    EXPECT_EQ(e.code(), ErrorCode::DiskFull);
  }
  EXPECT_THROW(f->write("h"), PlatformError);
  f->flush();  // appends reach the disk at the flush
  EXPECT_EQ(tmp.read("capture.txt"), "abcde");
  // The limit belongs to the one name, so other files are written in full.
  fs.open("OTHER.TXT", OpenMode::Write)->write("no limit here");
  EXPECT_EQ(tmp.read("OTHER.TXT"), "no limit here");
}

}  // namespace
}  // namespace zl
