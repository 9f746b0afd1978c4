/*
 * Checks the functions that work on names alone: wildcard matching and name order, splitting a DOS
 * name into drive and parts, applying such parts to a directory, and reading drive-map text.
 * Inputs and expected results are mostly held in tables, and nothing here touches a file or keeps
 * state from one test to the next. The parts that parseDosName yields have the form that
 * applyParts takes, so dots pass through the first and are resolved in the second.
 */
#include <gtest/gtest.h>

#include "platform/dos_path.h"
#include "platform/drive_map.h"
#include "platform/platform_error.h"
#include "platform/wildcard.h"

namespace zl {
namespace {

TEST(Wildcard, DosMatching) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  };
  // A pattern without a dot wants a name without an extension: "*" takes README but not read.me.
  // "*.*" takes both kinds, and the extension starts at the last dot, so a.b.txt fits *.TXT and
  // notes.txt.bak does not.
  const Case cases[] = {
      {"*.*", "README", true},
      {"*.*", "a.b.txt", true},
      {"*.*", ".profile", true},
      {"*", "README", true},
      {"*", "read.me", false},
      {"*.TXT", "notes.txt", true},
      {"*.TXT", "notes.txt.bak", false},
      {"*.TXT", "a.b.txt", true},
      {"A?C.*", "abc.doc", true},
      {"A?C.*", "ac.doc", false},
      {"A?C.*", "abbc.doc", false},
      {"FOO.*", "foo", true},
      {"*.", "foo", true},
      {"*.", "foo.c", false},
      {"F*R.DAT", "fooBAR.dat", true},
      {"F*R.DAT", "fooBARx.dat", false},
      {"*A*B*", "xAyBz", true},
      {"*A*B*", "xByAz", false},
      {"LIST.TXT", "list.TXT", true},
      {"LIST.TXT", "list.txt2", false},
      {"?", "", false},
      {"", "", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(dosMatch(c.pattern, c.name), c.match) << c.pattern << " vs " << c.name;
}

TEST(Wildcard, NameOrderIgnoresCaseThenBreaksTies) {
  EXPECT_TRUE(dosNameLess("apple", "BANANA"));
  EXPECT_TRUE(dosNameLess("A.TXT", "a.txt"));
  EXPECT_FALSE(dosNameLess("b", "A"));
  // Shows that letters are compared as capitals: "B" (0x42) lies before "_" (0x5F), while a plain
  // "b" (0x62) would lie after it.
  EXPECT_TRUE(dosNameLess("b", "_"));  // "_" sorts after the letters of "B"
}

TEST(DosPath, TakesNamesApart) {
  struct Case {
    const char* name;
    // A capital letter whatever the case in the name, or 0 when the name gives no drive.
    char drive;
    bool absolute;
    bool endsInSeparator;
    std::vector<std::string> parts;
  };
  // Drive and absolute are independent: c:file.txt names a drive and is still relative. Either
  // slash separates, a doubled one adds no empty part, and only the first colon ends a drive, so
  // A:B:C leaves the single part B:C.
  const Case cases[] = {
      {"FILE.TXT", 0, false, false, {"FILE.TXT"}},
      {"c:file.txt", 'C', false, false, {"file.txt"}},
      {"D:\\WORK\\A.TXT", 'D', true, false, {"WORK", "A.TXT"}},
      {"/work//sub\\x", 0, true, false, {"work", "sub", "x"}},
      {"..\\up", 0, false, false, {"..", "up"}},
      {"B:", 'B', false, false, {}},
      {"B:\\", 'B', true, true, {}},
      {"WORK\\", 0, false, true, {"WORK"}},
      {"A:B:C", 'A', false, false, {"B:C"}},
  };
  for (const auto& c : cases) {
    DosName dos = parseDosName(c.name);
    EXPECT_EQ(dos.drive, c.drive) << c.name;
    EXPECT_EQ(dos.absolute, c.absolute) << c.name;
    EXPECT_EQ(dos.endsInSeparator, c.endsInSeparator) << c.name;
    EXPECT_EQ(dos.parts, c.parts) << c.name;
  }
}

TEST(DosPath, BadNamesThrow64) {
  // The explicit length 3 keeps the zero byte inside the string; without it the literal would end
  // there and give the valid name "A".
  for (std::string bad : {std::string(), std::string("A\0B", 3), std::string("1:X")}) {
    try {
      parseDosName(bad);
      ADD_FAILURE() << "accepted " << bad;
    } catch (const PlatformError& e) {
      EXPECT_EQ(e.code(), ErrorCode::BadFileName);
    }
  }
}

TEST(DosPath, DotsStayInsideTheDrive) {
  using V = std::vector<std::string>;
  EXPECT_EQ(applyParts(V{"a", "b"}, V{"..", "c"}), (V{"a", "c"}));
  // The first ".." removes "a", the next two find nothing left to remove and do nothing, and "x"
  // is then added at the root.
  EXPECT_EQ(applyParts(V{"a"}, V{"..", "..", "..", "x"}), (V{"x"}));
  EXPECT_EQ(applyParts(V{}, V{".", "y", "."}), (V{"y"}));
}

TEST(DosPath, BaseName) {
  EXPECT_EQ(dosBaseName("C:\\WORK\\A.TXT"), "A.TXT");
  EXPECT_EQ(dosBaseName("C:A.TXT"), "A.TXT");
  EXPECT_EQ(dosBaseName("dir/a"), "a");
  EXPECT_EQ(dosBaseName("A.TXT"), "A.TXT");
}

TEST(DriveMap, ParsesLinesAndIgnoresBadOnes) {
  // Blanks before the letter and blanks or a CR at the end are dropped, but the blank inside
  // "/mnt/e dir" stays. F: lacks the blank after its colon and G: has no path, so both are
  // skipped; the last line counts without a newline.
  const char* text =
      "D: /home/ann/downloads\n"
      "# E: /commented\n"
      "  e:\t/mnt/e dir \r\n"
      "F:/no/blank\n"
      "G: \n"
      "1: /digit\n"
      "HH: /two/letters\n"
      "\n"
      "Z: relative/dir";
  std::vector<DriveMapping> want = {
      {'D', "/home/ann/downloads"}, {'E', "/mnt/e dir"}, {'Z', "relative/dir"}};
  EXPECT_EQ(parseDriveMap(text), want);
}

}  // namespace
}  // namespace zl
