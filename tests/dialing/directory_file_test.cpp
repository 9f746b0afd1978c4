/*
 * Pins the layout of the 128-byte directory records and the reading of the strip text they hold.
 * Expected records are put together from padded fields and compared whole, so a field that moves
 * or changes width shows up. A DirectoryRecord takes raw bytes with load, decodes them with entry,
 * and has putEntry or putPhone write fields back over the same buffer. Further cases feed in
 * damaged lengths, foreign headers and odd codes, which must be clipped, defaulted or refused.
 */
#include "dialing/directory_file.h"

#include <gtest/gtest.h>

#include "dialing/strip_text.h"
#include "platform/record_fields.h"
#include "support/error_code_of.h"

namespace zl {
namespace {

std::string blanks(std::size_t n) {
  return std::string(n, ' ');
}
std::string int16(int v) {
  std::string b(2, '\0');
  writeInt16(b, 0, v);
  return b;
}

// The record bytes written out field by field, as the file holds them.
const std::string kHeader = "INITIALIII" + blanks(14) + blanks(36) + int16(0) + blanks(4) +
                            blanks(5) + int16(0) + blanks(26) + blanks(3) + int16(0) + blanks(24);
// The text sits at the right end of the 36-byte number field with its length after it: "ATDT" is
// 32 blanks, the text, then 4. A text over 36 characters would make the subtraction wrap round.
std::string textRecordBytes(const std::string& text) {
  return blanks(24) + blanks(36 - text.size()) + text + int16(static_cast<int>(text.size())) +
         blanks(4) + blanks(5) + int16(0) + blanks(26) + blanks(3) + int16(0) + blanks(24);
}
// Offsets that follow from the widths: name 0, number 24, its length 60, baud 62, five one-byte
// settings from 66, strip count 71, strip text 73, pacing 99, its length 102, and 24 unused bytes
// from 104.
const std::string kBlankEntry = std::string(24, '-') + blanks(22) + "- --- --- ----" + int16(14) +
                                "2400" + "E71YN" + int16(0) + std::string(26, '/') + blanks(3) +
                                int16(0) + blanks(24);

DialEntry blank() {
  return blankEntry(CommParams{2400, 'E', 7, 1}, "Y", "N");
}

TEST(DirectoryFile, NewFileByteForByte) {
  // One header, three text records and 60 entries make 64 writes. Records count from 1 and the
  // vector from 0, so entry 1 is record 5 at index 4.
  const std::vector<RecordWrite> writes = initDirectory(1, 60, DirectoryTexts{}, blank());
  ASSERT_EQ(writes.size(), 64u);
  EXPECT_EQ(writes[0], (RecordWrite{1, kHeader}));
  EXPECT_EQ(writes[1], (RecordWrite{2, textRecordBytes("ATDT")}));
  EXPECT_EQ(writes[2], (RecordWrite{3, textRecordBytes("")}));
  EXPECT_EQ(writes[3], (RecordWrite{4, textRecordBytes("")}));
  for (int entry = 1; entry <= 60; ++entry) {
    EXPECT_EQ(writes[static_cast<std::size_t>(entry + 3)], (RecordWrite{entry + 4, kBlankEntry}))
        << "entry " << entry;
  }
  EXPECT_TRUE(hasFrameMarker(writes[0].bytes));
}

TEST(DirectoryFile, InitialisingARangeRewritesTheTextRecordsToo) {
  const DirectoryTexts texts{"ATDP", "10288", "9,"};
  struct Case {
    int first;
    int last;
    int firstRecord;
    std::size_t entries;
  };
  // A last entry of 99 is cut to 60, so 55 through 99 gives six entries from record 59. 61 through
  // 5 gives none, yet the header and the three texts are still written.
  const Case cases[] = {{55, 60, 59, 6}, {55, 99, 59, 6}, {61, 5, 0, 0}, {1, 5, 5, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.first) + " through " + std::to_string(c.last));
    const std::vector<RecordWrite> writes = initDirectory(c.first, c.last, texts, blank());
    ASSERT_EQ(writes.size(), 4 + c.entries);
    EXPECT_EQ(writes[1].bytes, textRecordBytes("ATDP"));
    EXPECT_EQ(writes[2].bytes, textRecordBytes("10288"));
    EXPECT_EQ(writes[3].bytes, textRecordBytes("9,"));
    for (std::size_t i = 0; i < c.entries; ++i) {
      EXPECT_EQ(writes[4 + i].record, c.firstRecord + static_cast<int>(i));
      EXPECT_EQ(writes[4 + i].bytes, kBlankEntry);
    }
  }
}

TEST(DirectoryFile, ForeignHeaders) {
  EXPECT_TRUE(hasFrameMarker("INITIALIII" + std::string(118, '\xff')));
  for (const std::string& foreign : {std::string(128, '\0'), "initialiii" + blanks(118),
                                     " INITIALIII" + blanks(117), std::string("INITIALII")}) {
    EXPECT_FALSE(hasFrameMarker(foreign)) << foreign;
  }
}

TEST(DirectoryFile, RevisedEntryByteForByte) {
  DirectoryRecord buffer;
  const std::string unused = "unused bytes stay as read";
  // Bytes 104 to 127 belong to no field of DialEntry; putEntry must leave them as loaded, which
  // the last part of the expected record shows.
  buffer.load(kBlankEntry.substr(0, 104) + unused.substr(0, 24));
  DialEntry e = buffer.entry();
  e.entryName = "Night Owl BBS";
  e.phoneText = "127.0.0.1:2323";
  e.phoneLength = 14;
  e.entryBaud = "300";
  e.entryParity = 'N';
  e.entryDataBits = '8';
  e.entryEcho = 'N';
  e.entryStripCount = 2;
  e.entryStripText = filledStripText("010/000/013/010/");
  e.entryPacing = "5";
  e.entryPacingLength = 1;
  buffer.putEntry(e);
  // Name and pacing are filled with blanks on the right, number and baud on the left: "300"
  // becomes " 300". The strip text's 15 characters get 11 slashes to reach 26.
  EXPECT_EQ(buffer.bytes(), "Night Owl BBS" + blanks(11) + blanks(22) + "127.0.0.1:2323" +
                                int16(14) + " 300" + "N81NN" + int16(2) + "010/000/013/010" +
                                std::string(11, '/') + "5  " + int16(1) + unused.substr(0, 24));

  const DialEntry back = buffer.entry();
  EXPECT_EQ(phoneNumber(back), "127.0.0.1:2323");
  EXPECT_EQ(entryCommParams(back).text(), "300,N,8,1");
  EXPECT_EQ(pacingSuffix(back), "=P5");
}

TEST(DirectoryFile, RewrittenTextRecordKeepsTheFieldsTheBufferHeld) {
  DirectoryRecord buffer;
  DialEntry e = blank();
  e.entryName = "Last of the page";
  buffer.putEntry(e);
  // putPhone replaces the number and its length alone; name and strip text stay from the putEntry
  // before it.
  buffer.putPhone("ATDP");
  const DialEntry written = buffer.entry();
  EXPECT_EQ(phoneNumber(written), "ATDP");
  EXPECT_EQ(written.entryName, "Last of the page" + blanks(8));
  EXPECT_EQ(written.entryStripText, std::string(26, '/'));
  buffer.putPhone("");
  EXPECT_EQ(phoneNumber(buffer.entry()), "");
  EXPECT_EQ(buffer.entry().phoneText, blanks(36));
}

TEST(DirectoryFile, DamagedLengthsReadWithinTheirFields) {
  struct Case {
    int phoneLength;
    int pacingLength;
    std::string number;
    std::string pacing;
  };
  const std::string phone = "0123456789abcdefghijklmnopqrstuvwxyz";
  // Lengths are held to 0 through 36 for the number and 0 through 3 for pacing. The number is
  // taken from the right end of its field, so 5 gives "vwxyz"; pacing is taken from the left, so 2
  // gives "12".
  const Case cases[] = {
      {5, 2, "vwxyz", "=P12"}, {0, 0, "", ""},          {-1, -1, "", ""},
      {-32768, -300, "", ""},  {37, 4, phone, "=P123"}, {32767, 32767, phone, "=P123"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.phoneLength);
    std::string record(128, '\xff');
    putRight(record, 24, 36, phone);
    writeInt16(record, 60, c.phoneLength);
    putLeft(record, 99, 3, "123");
    writeInt16(record, 102, c.pacingLength);
    const DialEntry e = decodeEntry(record);
    EXPECT_EQ(phoneNumber(e), c.number);
    EXPECT_EQ(pacingSuffix(e), c.pacing);
  }
}

TEST(DirectoryFile, AnyRecordDecodesAndEncodesBackUnchanged) {
  for (const std::string& record :
       {std::string(128, '\0'), std::string(128, '\xff'), kHeader, kBlankEntry}) {
    DirectoryRecord buffer;
    buffer.load(record);
    buffer.putEntry(buffer.entry());
    EXPECT_EQ(buffer.bytes(), record);
  }
  DirectoryRecord shortRead;
  shortRead.load("ABC");
  EXPECT_EQ(shortRead.bytes(), "ABC" + std::string(125, '\0'));
  EXPECT_EQ(shortRead.entry().entryName, "ABC" + std::string(21, '\0'));
}

TEST(DirectoryFile, LineParametersAsTheOpenStringReadsThem) {
  struct Case {
    const char* baud;
    char parity, dataBits, stopBits;
    const char* line;  // nullptr: refused as the port's open would refuse it
  };
  // Blank fields fall back to 300 baud, E and 7. A blank stop bit depends on the baud: 2 at 75, 1
  // at 300. A lower-case parity is accepted, while 1201 is refused because a number alone is not
  // enough; it must be a known rate.
  const Case cases[] = {
      {" 300", 'N', '8', '1', "300,N,8,1"},  {"1200", 'E', '7', '1', "1200,E,7,1"},
      {"  75", 'N', '8', ' ', "75,N,8,2"},   {"    ", ' ', ' ', ' ', "300,E,7,1"},
      {"9600", 'n', '8', '2', "9600,N,8,2"}, {"abc", 'N', '8', '1', nullptr},
      {"1201", 'N', '8', '1', nullptr},      {"2400", 'X', '8', '1', nullptr},
      {"2400", 'N', '9', '1', nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.baud);
    DialEntry e = blank();
    e.entryBaud = c.baud;
    e.entryParity = c.parity;
    e.entryDataBits = c.dataBits;
    e.entryStopBits = c.stopBits;
    if (c.line)
      EXPECT_EQ(entryCommParams(e).text(), c.line);
    else
      EXPECT_EQ(codeOf([&] { entryCommParams(e); }), ErrorCode::BadFileName);
  }
}

TEST(StripText, GroupCountFromTheFirstDoubleSlash) {
  struct Case {
    const char* answer;
    std::optional<int> count;
  };
  // A group such as "010/000/" takes 8 characters, so counting from 1 the first "//" must fall at
  // 8, 16 or 24, or at 1 for no groups. "010/00/" puts it at 7 and is refused.
  const Case cases[] = {
      {"", 0},
      {"/", 0},
      {"010/000/", 1},
      {"010/000/013/010/", 2},
      {"010/000/013/010/009/032/", 3},
      {"010/00/", std::nullopt},
      {"010/000/013/010/009/0320", std::nullopt},  // filled: the "//" comes at 25
      {"010//", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    const std::string text = filledStripText(c.answer);
    EXPECT_EQ(text.size(), 26u);
    EXPECT_EQ(stripGroupCount(text), c.count);
  }
  EXPECT_EQ(filledStripText(std::string(30, '1')), std::string(26, '1'));
  EXPECT_EQ(stripGroupCount(std::string(26, '1')), std::nullopt);
}

TEST(StripText, EntriesFromTheCodes) {
  // Unfilled places stay empty strings, as the comparison covers all three. The list may hold at
  // most three, or the copy would run past the array.
  const auto chars = [](std::initializer_list<std::string> list) {
    std::array<std::string, 3> out{};
    std::copy(list.begin(), list.end(), out.begin());
    return out;
  };
  struct Case {
    int count;
    std::string text;
    std::optional<StripEntries> entries;
  };
  // Each group is a code to look for and its replacement, where 000 means remove. A count of 0 or
  // less ignores the text, and 9 is cut to 3. 300 is outside the character range and becomes 0, "
  // 1e" reads as 1, and a negative code on either side refuses the whole text. A count of 2 over
  // one group reads the absent codes as 0.
  const Case cases[] = {
      {0, "garbage", StripEntries{}},
      {-3, "010/000//", StripEntries{}},
      {1, "010/000//", StripEntries{1, chars({"\n"}), chars({""})}},
      {2, "010/000/013/010//", StripEntries{2, chars({"\n", "\r"}), chars({"", "\n"})}},
      {1, "300/065//", StripEntries{1, chars({std::string(1, '\0')}), chars({"A"})}},
      {1, " 65/ 1e//", StripEntries{1, chars({"A"}), chars({"\x01"})}},
      {9, filledStripText("001/002/003/004/005/006/"),
       StripEntries{3, chars({"\x01", "\x03", "\x05"}), chars({"\x02", "\x04", "\x06"})}},
      {2, "010/000//", StripEntries{2, chars({"\n", std::string(1, '\0')}), chars({"", ""})}},
      {1, "-01/000//", std::nullopt},
      {2, "010/000/013/-10//", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + " " + c.text);
    EXPECT_EQ(stripEntries(c.count, c.text), c.entries);
  }
}

}  // namespace
}  // namespace zl
