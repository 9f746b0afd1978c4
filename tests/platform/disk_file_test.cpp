/*
 * Checks the files that DosFileSystem opens, and the printer spool, against real files in a
 * temporary directory. Each test prepares or inspects the host file through TempDir and does the
 * work under test through a File, so the two views are compared from outside. A File has to be
 * closed before its contents are read back, hence the inner blocks and the temporaries that end
 * with their statement. The last tests cap the file size to make a write fail halfway, and check
 * both the error number and the bytes that were kept.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <utime.h>
#include <ctime>
#include <functional>

#include "platform/dos_file_system.h"
#include "platform/linux_printer.h"
#include "platform/platform_error.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"

namespace zl {
namespace {

class DiskFileTest : public ::testing::Test {
 protected:
  DiskFileTest() { tmp.write("zephlink.drv", "C: " + tmp.path() + "\n"); }
  // Declared before the file system, which takes its paths from it, and so also destroyed after
  // it.
  TempDir tmp;
  DosFileSystem fs{tmp.path(), tmp.at("zephlink.drv")};
};

// Reading past the last line is reported by an exception, so that is the normal way out of the
// loop. Another error code fails the test but still ends the loop with the lines read so far.
std::vector<std::string> allLines(File& f) {
  std::vector<std::string> lines;
  for (;;) {
    try {
      lines.push_back(f.readLine());
    } catch (const PlatformError& e) {
      EXPECT_EQ(e.code(), ErrorCode::InputPastEnd);
      EXPECT_TRUE(f.atEnd());
      return lines;
    }
  }
}

// CR, LF and CR LF each end one line, so "a\r\r\nb" has an empty line between the CR and the CR
// LF. A terminator at the very end adds no empty line.
TEST_F(DiskFileTest, ReadLineEndings) {
  using V = std::vector<std::string>;
  // 4095 characters and the CR make 4096 bytes. If the pending CR were forgotten at the refill,
  // the LF would count as an empty line before "y".
  std::string longLine(4095,
                       'x');  // its CR ends the first read-ahead block, the LF starts the next
  struct Case {
    std::string text;
    V lines;
  };
  const Case cases[] = {
      {"", {}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\rb\nc", {"a", "b", "c"}},
      {"a\n\nb", {"a", "", "b"}},
      {"a\r\r\nb", {"a", "", "b"}},
      {"\r\n", {""}},
      {"x\r", {"x"}},
      {"tab\there\0nul\r\n", {"tab\there"}},
      {longLine + "\r\ny", {longLine, "y"}},
  };
  for (const auto& c : cases) {
    tmp.write("LINES.TXT", c.text);
    auto f = fs.open("lines.txt", OpenMode::Read);
    EXPECT_EQ(allLines(*f), c.lines) << c.text.substr(0, 20);
  }
}

TEST_F(DiskFileTest, ReadLineKeepsNulsAndMixesWithRead) {
  tmp.write("M.TXT", std::string("a\0b\r\ncdef\r\n", 11));
  auto f = fs.open("M.TXT", OpenMode::Read);
  EXPECT_EQ(f->readLine(), std::string("a\0b", 3));
  EXPECT_EQ(f->read(2), "cd");
  // The position is the caller's, not that of the read-ahead: 5 bytes for the first line with its
  // CR LF, plus the 2 just read.
  EXPECT_EQ(f->position(), 7u);
  EXPECT_EQ(f->readLine(), "ef");
  EXPECT_TRUE(f->atEnd());
  EXPECT_EQ(f->read(5), "");
  f->seek(1);
  EXPECT_FALSE(f->atEnd());
  EXPECT_EQ(f->length(), 11u);
}

TEST_F(DiskFileTest, WriteReplacesAppendAdds) {
  tmp.write("OLD.TXT", "old contents");
  fs.open("OLD.TXT", OpenMode::Write)->write("new");
  EXPECT_EQ(tmp.read("OLD.TXT"), "new");
  fs.open("Cap.Txt", OpenMode::Append)->write("ab");
  {
    auto f = fs.open("CAP.TXT", OpenMode::Append);
    f->seek(0);  // appending ignores the position
    f->write("cd");
    f->write("ef");
    // The 2 bytes already there and the 4 added, in spite of the seek to 0.
    EXPECT_EQ(f->position(), 6u);
  }
  EXPECT_EQ(tmp.read("Cap.Txt"), "abcdef");
}

TEST_F(DiskFileTest, RecordFiles) {
  const std::string a(128, 'a'), c(128, 'c'), nuls(128, '\0');
  {
    auto f = fs.open("REC.DAT", OpenMode::Random);  // created when missing
    // Records count from 1 and their size is that of the data, so record 3 starts at 2 * 128 = 256
    // and ends at 384. The skipped records read as NULs.
    f->writeRecord(3, c);
    EXPECT_EQ(f->length(), 384u);
    f->writeRecord(1, a);
    EXPECT_EQ(f->readRecord(2, 128), nuls);
    EXPECT_EQ(f->readRecord(3, 128), c);
    EXPECT_EQ(f->readRecord(4, 128), nuls);  // past the end
    EXPECT_EQ(f->length(), 384u);
  }
  {
    auto f = fs.open("rec.dat", OpenMode::Random);  // not truncated
    EXPECT_EQ(f->readRecord(1, 128), a);
    f->seek(0);
    f->write("xyz");  // a plain write after a read sees no stale read-ahead
    EXPECT_EQ(f->readRecord(1, 4), "xyza");
  }
  tmp.write("SHORT.DAT", std::string(200, 's'));
  auto f = fs.open("SHORT.DAT", OpenMode::Random);
  // Record 2 starts at byte 128 of 200, so 72 bytes are left and 56 NULs fill it up.
  EXPECT_EQ(f->readRecord(2, 128), std::string(72, 's') + std::string(56, '\0'));
  EXPECT_THROW(f->readRecord(0, 128), PlatformError);
}

TEST_F(DiskFileTest, StampIsTheLocalModificationTime) {
  tmp.write("S.TXT", "x");
  std::tm when{};
  when.tm_year = 2021 - 1900;
  when.tm_mon = 2;
  when.tm_mday = 4;
  when.tm_hour = 5;
  when.tm_min = 6;
  when.tm_sec = 7;
  // Leaves it to mktime to find out whether daylight saving time applies, so the hour holds in any
  // time zone.
  when.tm_isdst = -1;
  utimbuf times{mktime(&when), mktime(&when)};
  ASSERT_EQ(utime(tmp.at("S.TXT").c_str(), &times), 0);
  FileStamp s = fs.open("S.TXT", OpenMode::Read)->stamp();
  EXPECT_EQ((std::vector<int>{s.year, s.month, s.day, s.hour, s.minute, s.second}),
            (std::vector<int>{2021, 3, 4, 5, 6, 7}));
}

// The code of the PlatformError that `f` throws, as an exit status.
int thrownCode(const std::function<void()>& f) {
  try {
    f();
  } catch (const PlatformError& e) {
    return e.number();
  }
  // Zero stands for "nothing was thrown".
  return 0;
}

TEST_F(DiskFileTest, FullDiskKeepsWhatWasWrittenBefore) {
  int code = withFileSizeLimit(1000, [&] {
    auto f = fs.open("CAPTURE.TXT", OpenMode::Append);
    f->write(std::string(600, 'a'));
    return thrownCode([&] { f->write(std::string(600, 'b')); });
  });
  EXPECT_EQ(code, 61);
  // The second write crosses the limit: 600 + 400 = 1000 bytes fit and stay, the other 200 are
  // lost with error 61.
  EXPECT_EQ(tmp.read("CAPTURE.TXT"), std::string(600, 'a') + std::string(400, 'b'));
}

TEST_F(DiskFileTest, FullSpoolDiskIsOutOfPaper) {
  int code = withFileSizeLimit(10, [&] {
    LinuxPrinters printers(tmp.path());
    auto lpt = printers.open("LPT1:");
    return thrownCode([&] { lpt->write("0123456789abc"); });
  });
  // The same shortage on a printer is reported as 27, out of paper, not as a full disk; the 10
  // bytes that fitted stay in the spool file.
  EXPECT_EQ(code, 27);
  EXPECT_EQ(tmp.read("LPT1.PRN"), "0123456789");
}

}  // namespace
}  // namespace zl
