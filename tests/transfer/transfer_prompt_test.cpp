// The transfer file prompt of PgDn and PgUp.

#include <gtest/gtest.h>

#include <regex>

#include "support/rig.h"

namespace zl::test {
namespace {

constexpr std::string_view kPrompt = "   specification:";
constexpr std::string_view kCancelled = "═════════ Cancelled ═════════";

class Prompt : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.start();
    rig.wire.takeSent();
    rig.session.con.clearScreen();
    rig.sound.clear();
  }
  void ask(std::uint8_t command, const std::string& keys) {
    rig.press(command);
    rig.type(keys);
    rig.run();
  }
  bool shows(std::string_view text) const { return rig.findRow(text) != 0; }
  int count(std::string_view text) const {
    int n = 0;
    for (int r = 1; r <= 24; ++r) n += rig.row(r).find(text) != std::string::npos;
    return n;
  }
  // The prompt is waiting again for a specification.
  bool promptAgain() const { return rig.row(rig.cursorRow()) == kPrompt; }

  Rig rig;
};

// Esc as the first key cancels too: taken as the name's first character it
// made a capture file with an Esc in its name.
TEST_F(Prompt, EnterBackspaceEscOrAnEmptyRecallCancel) {
  for (const char* keys : {"\r", "\b", " \r", "\x1b"}) {
    SCOPED_TRACE(keys);
    rig.session.con.clearScreen();
    ask(scan::kPgDn, keys);
    EXPECT_TRUE(shows(kCancelled));
    EXPECT_EQ(rig.session.capture, nullptr);
    EXPECT_FALSE(rig.session.state.captureActive);
  }
  // Back in the terminal loop: keys go to the line.
  rig.typeAndRun("z");
  EXPECT_EQ(rig.wire.takeSent(), "z");
}

TEST_F(Prompt, ShowsTheBannerAndTheRuleAndUpperCasesTheSpecification) {
  rig.writeFile("F.TXT", "x");
  ask(scan::kPgUp, "f.txt\r");
  int banner = rig.findRow("══════ Transmit a File ══════");
  ASSERT_NE(banner, 0) << rig.screenText();
  EXPECT_EQ(rig.row(banner + 1), std::string(kPrompt) + "f.txt");
  std::string rule;
  for (int i = 0; i < 5 + 24; ++i) rule += "═";
  EXPECT_EQ(rig.row(banner + 2), rule);
  EXPECT_EQ(rig.session.state.transmitFile, "F.TXT");
  EXPECT_EQ(rig.session.state.lastTransmitSpec, "F.TXT");
}

TEST_F(Prompt, BlankRecallsTheLastSpecificationOfTheCommand) {
  rig.writeFile("OUT.TXT", "x");
  ask(scan::kPgDn, "in.txt=x30\r");
  rig.receive("\x18");  // the sender cancels
  rig.runFor(31);
  ASSERT_FALSE(rig.session.state.captureActive);
  ask(scan::kPgUp, "out.txt\r");
  rig.session.con.clearScreen();
  ask(scan::kPgDn, " ");
  EXPECT_EQ(rig.row(rig.cursorRow()), std::string(kPrompt) + "IN.TXT=X30");
  rig.typeAndRun("\b\b\b\b\r");
  EXPECT_TRUE(rig.session.state.captureActive);
  EXPECT_EQ(rig.session.state.receiveKind, ReceiveKind::Capture);
  EXPECT_EQ(rig.session.state.lastReceiveSpec, "IN.TXT");
  rig.pressAndRun(scan::kPgDn);
  ask(scan::kPgUp, " ");
  EXPECT_EQ(rig.row(rig.cursorRow()), std::string(kPrompt) + "OUT.TXT");
}

TEST_F(Prompt, FunctionAndAltKeysGiveTheirStrings) {
  rig.writeFile("F.TXT", "x");
  struct Case {
    std::uint8_t key;
    std::string* text;
  } cases[] = {{scan::kF1 + 2, &rig.session.state.functionKeys[2]},
               {scan::kAltF1, &rig.session.state.functionKeys[10]},
               {scan::kShiftF1 + 9, &rig.session.state.functionKeys[29]},
               {scan::kCtrlF1, &rig.session.state.functionKeys[30]},
               {scan::kAlt1 + 9, &rig.session.state.tempAltKeys[9]}};
  for (const Case& c : cases) {
    *c.text = "F.T";
    rig.sound.clear();
    // Home is no function key: it beeps and the prompt waits on.
    rig.press(scan::kPgUp);
    rig.press(scan::kHome);
    rig.press(c.key);
    rig.type("XT\r");
    rig.run();
    // The command's, Home's and the end of the file's.
    EXPECT_EQ(rig.sound.bells(), 3) << int(c.key);
    EXPECT_EQ(rig.session.state.transmitFile, "F.TXT") << int(c.key);
    *c.text = "";
  }
}

TEST_F(Prompt, XmodemReceiveWaitLimit) {
  struct Case {
    const char* options;
    double ticks;
    const char* shown;
  } cases[] = {{"=x", 72, "Timing= 4 Sec  [TAB] to change"},
               {"=x30", 555, "Timing= 30 Sec  [TAB] to change"},
               {"=x1", 37, "Timing= 2 Sec  [TAB] to change"},
               {"=x99", 1295, "Timing= 70 Sec  [TAB] to change"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    Rig r;
    r.start();
    r.press(scan::kPgDn);
    r.type(std::string("log.txt") + c.options + "\r");
    r.run();
    EXPECT_EQ(r.session.state.receiveKind, ReceiveKind::Xmodem);
    EXPECT_EQ(r.session.state.rxTimeoutTicks, c.ticks);
    EXPECT_NE(r.findRow(c.shown), 0) << r.screenText();
    EXPECT_EQ(r.rowRaw(25).substr(1, 14), " Rcv=LOG.TXT=X");
  }
}

TEST_F(Prompt, BinaryAndXmodemNeedEightDataBits) {
  rig.writeFile("F.TXT", "x");
  rig.session.state.comm.dataBits = 7;
  // Text goes at 7 bits: "BIN" is not the binary option.
  ask(scan::kPgUp, "F.TXT=BIN\r");
  EXPECT_TRUE(shows("═══ End Of File F.TXT ═══"));
  EXPECT_EQ(rig.wire.takeSent(), "x");
  struct Case {
    std::uint8_t command;
    const char* spec;
  } cases[] = {{scan::kPgUp, "F.TXT=X\r"}, {scan::kPgUp, "F.TXT=B\r"}, {scan::kPgDn, "R.TXT=X\r"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spec);
    rig.session.con.clearScreen();
    ask(c.command, c.spec);
    int message = rig.findRow("*** You must communicate at 8 DATA BITS for binary or XMODEM ***");
    ASSERT_NE(message, 0) << rig.screenText();
    EXPECT_EQ(rig.row(message + 1), "");
    EXPECT_NE(rig.row(message + 2).find("Present parameters: "), std::string::npos);
    EXPECT_EQ(rig.session.transmitChannel, nullptr);
    EXPECT_EQ(rig.session.capture, nullptr);
    rig.typeAndRun("X");
    EXPECT_TRUE(shows("(present parameters still in effect)"));
    EXPECT_FALSE(rig.session.state.transmitActive || rig.session.state.captureActive);
  }
}

// Options of a specification that could not be opened do not carry over to
// the plain name typed next: an XMODEM receive would replace the file that a
// capture appends to, and text would go as binary.
TEST_F(Prompt, OptionsOfAFailedTryDoNotCarryOver) {
  rig.writeFile("LOG.TXT", "old");
  ask(scan::kPgDn, "=X\rLOG.TXT\r");
  EXPECT_TRUE(rig.session.state.captureActive);
  EXPECT_EQ(rig.session.state.receiveKind, ReceiveKind::Capture);
  rig.receive("new");
  rig.run();
  rig.press(scan::kPgDn);
  rig.run();
  EXPECT_EQ(rig.readFile("LOG.TXT"), "oldnew");

  rig.writeFile("F.TXT", "ab\x1a");
  rig.wire.takeSent();
  ask(scan::kPgUp, "NONE.TXT=B\rF.TXT\r");
  EXPECT_TRUE(shows("═══ End Of File F.TXT ═══"));
  EXPECT_EQ(rig.wire.takeSent(), "ab");
}

TEST_F(Prompt, XmodemTurnsStrippingOff) {
  rig.session.state.stripCount = 2;
  ask(scan::kPgDn, "R.TXT=X\r");
  EXPECT_TRUE(shows("*** Stripping disabled for XMODEM ***"));
  EXPECT_EQ(rig.session.state.stripCount, 0);
}

TEST_F(Prompt, PacingSuffixIsOfferedOnce) {
  rig.writeFile("LETTER.TXT", "x");
  rig.session.state.pacingSpec = "=P2";
  ask(scan::kPgUp, "letter.txt\r");
  EXPECT_EQ(rig.row(rig.cursorRow()), std::string(kPrompt) + "LETTER.TXT=P2");
  EXPECT_EQ(rig.cursorCol(), 18 + 13);
  EXPECT_EQ(rig.sound.bells(), 2);
  // Deleting the suffix sends plain text; the offer is not made again.
  rig.typeAndRun("\b\b\b\r");
  EXPECT_EQ(rig.session.state.transmitKind, TransmitKind::Text);
  EXPECT_TRUE(shows("═══ End Of File LETTER.TXT ═══"));
  // Accepted, it sends paced.
  ask(scan::kPgUp, "letter.txt\r\r");
  EXPECT_EQ(rig.session.state.pacingValue, 2);
  EXPECT_EQ(rig.session.state.lastTransmitSpec, "LETTER.TXT=P2");
}

TEST_F(Prompt, ListingAndFreeSpace) {
  rig.writeFile("A.TXT", "");
  rig.writeFile("B.TXT", "");
  rig.writeFile("C.DOC", "");
  const std::regex freeLine("Free space on drive C: is [0-9.E+]+  bytes\\.");
  ask(scan::kPgDn, "?\r");
  EXPECT_TRUE(shows("A.TXT") && shows("C.DOC")) << rig.screenText();
  EXPECT_TRUE(std::regex_match(rig.row(rig.cursorRow() - 1), freeLine)) << rig.screenText();
  EXPECT_TRUE(promptAgain());
  EXPECT_EQ(count("Receive a File"), 1);

  rig.session.con.clearScreen();
  rig.typeAndRun("?*.txt\r");
  EXPECT_TRUE(shows("A.TXT") && shows("B.TXT"));
  EXPECT_FALSE(shows("C.DOC"));
  EXPECT_EQ(rig.session.state.listDrive, "C:");

  rig.session.con.clearScreen();
  rig.typeAndRun("//\r");
  EXPECT_TRUE(std::regex_match(rig.row(rig.cursorRow() - 1), freeLine)) << rig.screenText();
  EXPECT_FALSE(shows("A.TXT"));

  rig.session.con.clearScreen();
  rig.sound.clear();
  rig.typeAndRun("?*.ZZZ\r");
  EXPECT_EQ(rig.row(rig.cursorRow() - 1), "═══ File(s) not found. Try again.");
  EXPECT_EQ(rig.sound.bells(), 1);
  EXPECT_EQ(count("Free space"), 0);
  EXPECT_TRUE(promptAgain());
}

// Names of 15 characters or more still stand apart, and a name that takes
// two columns does not push a row past the screen's edge.
TEST_F(Prompt, ListingKeepsLongNamesApart) {
  rig.writeFile("ABCDEFGHIJK.TXT", "");
  rig.writeFile("B.TXT", "");
  rig.writeFile("C.TXT", "");
  rig.writeFile("D.TXT", "");
  rig.writeFile("E.TXT", "");
  rig.writeFile("F.TXT", "");
  ask(scan::kPgDn, "?*.TXT\r");
  int row = rig.findRow("ABCDEFGHIJK.TXT");
  ASSERT_NE(row, 0) << rig.screenText();
  EXPECT_EQ(rig.row(row), "ABCDEFGHIJK.TXT               B.TXT          C.TXT          D.TXT")
      << rig.screenText();
  EXPECT_EQ(rig.row(row + 1), "E.TXT          F.TXT") << rig.screenText();
}

TEST_F(Prompt, OpenFailuresAskAgain) {
  struct Case {
    std::uint8_t command;
    std::optional<ErrorCode> code;  // none: the file is missing
    std::vector<std::string> lines;
    int logged;
  } cases[] = {
      {scan::kPgUp, std::nullopt, {"═══ File not found Try again."}, 53},
      {scan::kPgUp, ErrorCode::BadFileName, {"═══ Not a valid file name Try again."}, 64},
      {scan::kPgUp,
       ErrorCode::TooManyFiles,
       {"═══ Either too many files, or", "═══ Not a valid file name Try again."},
       67},
      {scan::kPgDn, ErrorCode::WriteProtected, {"═══ Disk is write protected Try again."}, 70},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.logged);
    rig.session.con.clearScreen();
    rig.files.clear();
    if (c.code) rig.files.failNext(FsOp::Open, "F.TXT", *c.code);
    ask(c.command, "F.TXT\r");
    int row = rig.cursorRow() - static_cast<int>(c.lines.size());
    for (const std::string& line : c.lines) EXPECT_EQ(rig.row(row++), line) << rig.screenText();
    EXPECT_TRUE(promptAgain());
    EXPECT_NE(rig.readFile("ZLK-ERR.DOC")
                  .find("Error # " + std::to_string(c.logged) + " occured in line 328"),
              std::string::npos);
    rig.typeAndRun("\r");
    EXPECT_TRUE(shows(kCancelled));
  }
}

// "=N" hands the file to WMODEM as it is typed: nothing is opened here,
// not even for PgUp (a file to send that is not there goes as one empty
// block), and no line check is made.
TEST_F(Prompt, WmodemOptionHandsTheFileToWmodem) {
  for (std::uint8_t command : {scan::kPgUp, scan::kPgDn}) {
    SCOPED_TRACE(int(command));
    rig.session.state.comm.dataBits = 7;
    ask(command, "NONE.TXT=N\r");
    EXPECT_NE(rig.row(25).find("Wmodem will begin when HOST signals ready"), std::string::npos)
        << rig.screenText();
    EXPECT_EQ(rig.session.transmitChannel, nullptr);
    EXPECT_EQ(rig.session.capture, nullptr);
    EXPECT_FALSE(shows("DATA BITS"));
    rig.key(Key('\x1b'));
    rig.runFor(3);
    EXPECT_TRUE(shows("WMODEM now cancelled"));
    EXPECT_EQ(rig.session.state.fileSpec, "");
  }
}

}  // namespace
}  // namespace zl::test
