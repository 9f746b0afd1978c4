// Plain, binary and paced transmits.

#include <gtest/gtest.h>

#include "console/cp437.h"
#include "support/rig.h"

namespace zl::test {
namespace {

std::string pattern(std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += static_cast<char>('a' + i % 23);
  return s;
}

class Transmit : public ::testing::Test {
 protected:
  struct Write {
    Duration at;
    std::string bytes;
  };
  void SetUp() override {
    rig.start();
    rig.wire.takeSent();
    rig.wire.onWrite = [this](const std::string& bytes) {
      writes.push_back({rig.clock.monotonic(), bytes});
    };
  }
  // PgUp with F.TXT holding `contents` and the options, then the keys
  // typed ahead; runs until it waits.
  void begin(const std::string& contents, const std::string& options = "",
             const std::string& typedAhead = "") {
    rig.writeFile("F.TXT", contents);
    rig.press(scan::kPgUp);
    rig.type("F.TXT" + options + "\r" + typedAhead);
    rig.run();
  }
  // The remote sends XOFF once it has the first record.
  void xoffAfterFirstRecord() {
    rig.wire.onWrite = [this](const std::string& bytes) {
      if (bytes.size() == 128 && !xoffSent) {
        xoffSent = true;
        rig.wire.receive("\x13");
      }
    };
  }
  bool shows(std::string_view text) const { return rig.findRow(text) != 0; }
  bool endedWith(std::string_view line) const {
    return !rig.session.state.transmitActive && shows(line);
  }
  static constexpr std::string_view kEnd = "═══ End Of File F.TXT ═══";
  static constexpr std::string_view kStopped = "═══ Transmission Of File F.TXT Terminated ═══";

  Rig rig;
  std::vector<Write> writes;
  bool xoffSent = false;
};

TEST_F(Transmit, CtrlZEndsTextOnlyInTheLastRecord) {
  std::string file = pattern(300);
  file[50] = 26;   // a full record goes whole
  file[270] = 26;  // the last record ends before it
  file[299] = 26;
  struct Case {
    const char* options;
    std::string sent;
  } cases[] = {{"", file.substr(0, 270)}, {"=P1", file.substr(0, 270)}, {"=B", file}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    begin(file, c.options);
    EXPECT_EQ(rig.wire.takeSent(), c.sent);
    EXPECT_TRUE(endedWith(kEnd));
    rig.session.con.clearScreen();
  }
}

TEST_F(Transmit, PlainTextIsSentWithLineFeedsAndShownWithout) {
  rig.session.con.clearScreen();
  begin("one\r\ntwo\r\n" + std::string(130, '-') + "\r\nend\r\n");
  EXPECT_EQ(rig.wire.takeSent(), "one\r\ntwo\r\n" + std::string(130, '-') + "\r\nend\r\n");
  int row = rig.findRow("one");
  ASSERT_NE(row, 0) << rig.screenText();
  EXPECT_EQ(rig.row(row + 1), "two");
  EXPECT_EQ(rig.row(row + 4), "end");
}

TEST_F(Transmit, BinaryIsSentAsItIsAndNotShown) {
  rig.session.con.clearScreen();
  begin("BINARY\r\n" + std::string(200, 'z'), "=B");
  EXPECT_EQ(rig.wire.takeSent(), "BINARY\r\n" + std::string(200, 'z'));
  EXPECT_TRUE(shows("(sending file as binary...)"));
  EXPECT_FALSE(shows("BINARY"));
}

TEST_F(Transmit, PacedTextDropsLineFeedsAndEndsFullRecordLinesWithABlank) {
  // Record 1 holds two whole lines; the last record has one more.
  std::string record1 = "first\r\nsecond\r\n";
  record1 += std::string(128 - record1.size(), '.');
  begin(record1 + "last\r\nx", "=P1");
  EXPECT_EQ(rig.wire.takeSent(), "first \rsecond \r" + std::string(128 - 15, '.') + "last\rx");
  EXPECT_TRUE(endedWith(kEnd));
}

// Lines that end in a line feed alone, as text files here do: each is a line
// of a paced send, and a line of its own on the screen of a text send.
TEST_F(Transmit, LineFeedAloneEndsALine) {
  std::string record1 = "first\nsecond\n";
  record1 += std::string(128 - record1.size(), '.');
  begin(record1 + "last\nx", "=P1");
  EXPECT_EQ(rig.wire.takeSent(), "first \rsecond \r" + std::string(128 - 13, '.') + "last\rx");
  EXPECT_TRUE(endedWith(kEnd));

  rig.session.con.clearScreen();
  begin("one\ntwo\r\nthree");
  EXPECT_EQ(rig.wire.takeSent(), "one\ntwo\r\nthree");
  int row = rig.findRow("one");
  ASSERT_NE(row, 0) << rig.screenText();
  EXPECT_EQ(rig.row(row + 1), "two") << rig.screenText();
  EXPECT_EQ(rig.row(row + 2), "three") << rig.screenText();
}

TEST_F(Transmit, PacingByDelayWaitsThirtySevenTicksAfterEachLine) {
  std::string record1 = "a\rb\r";
  record1 += std::string(128 - record1.size(), '.');
  begin(record1 + "c\rd", "=P2");
  // Every write that follows a line end comes 36 + 1 ticks after it.
  int lineEnds = 0;
  for (std::size_t i = 0; i + 1 < writes.size(); ++i) {
    const std::string& b = writes[i].bytes;
    if (b.back() != '\r') continue;
    ++lineEnds;
    EXPECT_EQ(writes[i + 1].at - writes[i].at, ticks(36) + ticks(1)) << i;
  }
  EXPECT_EQ(lineEnds, 3);
  EXPECT_TRUE(endedWith(kEnd));
}

TEST_F(Transmit, PacingByPromptWaitsForItOrForABlank) {
  struct Case {
    const char* options;
    const char* prompt;
  } cases[] = {{"=P:", "ok:"},
               {"=P0", "ready 0"},
               {"=P>>", "x>>y"},
               // The prompt takes the text in capitals; a remote's prompt
               // in small letters is found all the same.
               {"=pok>", "say ok>"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    rig.wire.takeSent();
    begin("l1\r\nl2\r\nl3", c.options);
    EXPECT_EQ(rig.wire.takeSent(), "l1\r");
    rig.receive("noise");
    rig.run();
    EXPECT_EQ(rig.wire.takeSent(), "");
    rig.receive(c.prompt);
    rig.run();
    EXPECT_EQ(rig.wire.takeSent(), "l2\r");
    EXPECT_TRUE(shows(c.prompt));  // what came is shown
    rig.typeAndRun(" ");
    EXPECT_EQ(rig.wire.takeSent(), "l3");
    EXPECT_TRUE(endedWith(kEnd));
    rig.session.con.clearScreen();
  }
}

TEST_F(Transmit, PromptSplitOverTwoArrivalsOrInALongBurstIsNotFound) {
  begin("l1\r\nl2", "=P>>");
  for (const std::string& part : {std::string("x>"), std::string(">y"),
                                  std::string(120, '-') + ">>" + std::string(10, '-')}) {
    rig.receive(part);
    rig.run();
  }
  EXPECT_EQ(rig.wire.takeSent(), "l1\r");
  rig.receive(">>");
  rig.run();
  EXPECT_EQ(rig.wire.takeSent(), "l2");
}

TEST_F(Transmit, EscDuringAPacingWaitStops) {
  begin("l1\r\nl2\r\n" + std::string(200, '-'), "=P:");
  rig.key('\x1b');
  rig.run();
  EXPECT_EQ(rig.wire.takeSent(), "l1 \r");
  EXPECT_TRUE(endedWith(kStopped));
  // Nothing of the interruption is left over: the next paced send goes on
  // from its first line end as soon as the prompt comes.
  begin(std::string(126, '-') + "\r\nnext", "=P:");
  EXPECT_EQ(rig.wire.takeSent(), std::string(126, '-') + " \r");
  rig.receive(":");
  rig.run();
  EXPECT_EQ(rig.wire.takeSent(), "next");
  EXPECT_TRUE(endedWith(kEnd));
}

TEST_F(Transmit, PgUpDuringAPacingWaitStops) {
  begin("l1\r\nl2\r\n" + std::string(200, '-'), "=P:");
  rig.pressAndRun(scan::kPgUp);
  EXPECT_TRUE(endedWith(kStopped));
  // It stopped instead of asking for another file.
  int banners = 0;
  for (int r = 1; r <= 24; ++r) banners += rig.row(r) == "══════ Transmit a File ══════";
  EXPECT_EQ(banners, 1);
}

TEST_F(Transmit, CommandKeyDuringAPacingWaitRunsAndTheNextRecordGoesOn) {
  auto record = [](const std::string& line) {
    std::string r = line + "\r";
    return r + std::string(128 - r.size(), 'x');
  };
  begin(record("L1") + record("L2") + "L3", "=P:");
  EXPECT_EQ(rig.wire.takeSent(), "L1 \r");
  rig.pressAndRun(scan::kAltE);
  EXPECT_TRUE(shows("═══ Echo On ═══"));
  // The rest of record 1 is not sent; record 2 waits at its line end.
  EXPECT_EQ(rig.wire.takeSent(), "L2 \r");
  rig.receive(":");
  rig.run();
  EXPECT_EQ(rig.wire.takeSent(), std::string(125, 'x') + "L3");
  EXPECT_TRUE(endedWith(kEnd));
}

TEST_F(Transmit, ProgressWhileTheFirstRecordGoes) {
  struct Case {
    std::size_t size;
    const char* options;
    std::string shown;
  } cases[] = {{36128, "", "  5.0"}, {300, "=P1", ".57"}, {300000, "=B", " 41.6"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    std::string atFirstWrite;
    rig.wire.onWrite = [&](const std::string&) {
      if (atFirstWrite.empty()) atFirstWrite = rig.rowRaw(25).substr(71, c.shown.size());
    };
    begin(std::string(c.size, 'q'), c.options);
    EXPECT_EQ(atFirstWrite, c.shown);
  }
}

TEST_F(Transmit, StatusLineNamesTheTransmit) {
  begin(std::string(300, 'q') + "\r", "=P:");
  EXPECT_EQ(rig.rowRaw(25).substr(1, 65),
            " Transmitting F.TXT=P:     (ESC to terminate)     percent remain:");
}

TEST_F(Transmit, XoffHoldsTheSendUntilXon) {
  xoffAfterFirstRecord();
  begin(std::string(400, 'q'));
  EXPECT_EQ(rig.wire.takeSent().size(), 128u);
  EXPECT_TRUE(shows("<<XOFF>>"));
  rig.typeAndRun("\x1b");  // Esc does not end the pause
  EXPECT_EQ(rig.wire.takeSent(), "");
  EXPECT_TRUE(rig.session.state.transmitActive);
  rig.receive("\x11");
  rig.run();
  EXPECT_EQ(rig.wire.takeSent().size(), 400u - 128);
  EXPECT_TRUE(endedWith(kEnd));
}

// XON and then XOFF in one arrival: the remote's last word is to hold.
TEST_F(Transmit, XoffAfterXonInOneArrivalHolds) {
  rig.wire.onWrite = [this](const std::string& bytes) {
    if (bytes.size() == 128 && !xoffSent) {
      xoffSent = true;
      rig.wire.receive("\x11\x13");
    }
  };
  begin(std::string(400, 'q'));
  EXPECT_EQ(rig.wire.takeSent().size(), 128u);
  EXPECT_TRUE(shows("<<XOFF>>"));
  rig.receive("\x11");
  rig.run();
  EXPECT_EQ(rig.wire.takeSent().size(), 400u - 128);
  EXPECT_TRUE(endedWith(kEnd));
}

TEST_F(Transmit, AltOReleasesAnXoff) {
  xoffAfterFirstRecord();
  begin(std::string(400, 'q'));
  EXPECT_TRUE(shows("<<XOFF>>"));
  EXPECT_EQ(rig.wire.takeSent().size(), 128u);
  rig.pressAndRun(scan::kAltO);
  EXPECT_EQ(rig.wire.takeSent().size(), 400u - 128);
  EXPECT_TRUE(endedWith(kEnd));
  EXPECT_FALSE(rig.session.state.soundOff);  // held, Alt-O is not the sound toggle
}

// A far end that stops reading holds the transmit back without holding the
// user: the status line says why, typed text waits in order, and commands
// run at once.
TEST_F(Transmit, AFarEndThatReadsNothingMoreHoldsTheSendButNotTheKeys) {
  rig.wire.room = 200;
  begin(std::string(600, 'q'));
  EXPECT_EQ(rig.wire.takeSent(), std::string(200, 'q'));
  EXPECT_NE(rig.rowRaw(25).find("The remote reads nothing: what you send waits (Alt-H hangs up)"),
            std::string::npos)
      << rig.rowRaw(25);
  rig.typeAndRun("k");
  rig.pressAndRun(scan::kAltX);
  EXPECT_TRUE(shows("Do you want to do this (y/n)?"));
  rig.typeAndRun("n");
  EXPECT_TRUE(rig.session.state.transmitActive);
  EXPECT_EQ(rig.wire.takeSent(), "");
  rig.wire.room = 10000;
  rig.runFor(1);
  EXPECT_EQ(rig.wire.takeSent(), std::string(56, 'q') + "k" + std::string(344, 'q'));
  EXPECT_TRUE(endedWith(kEnd));
  EXPECT_EQ(rig.rowRaw(25).find("reads nothing"), std::string::npos);
}

// A line too slow for the file keeps the transmit waiting for room most of
// the time: an XOFF that comes then still holds the next records (what the
// line has already taken goes out), and is not shown as text.
TEST_F(Transmit, XoffWhileTheLineIsFullHoldsTheNextRecords) {
  rig.wire.room = 200;
  begin(std::string(600, 'q'));
  EXPECT_EQ(rig.wire.takeSent(), std::string(200, 'q'));
  rig.receive("\x13");
  rig.run();
  EXPECT_TRUE(shows("<<XOFF>>")) << rig.screenText();
  EXPECT_EQ(rig.rowRaw(rig.cursorRow()).find('\x13'), std::string::npos);
  rig.wire.room = 10000;
  rig.runFor(1);
  EXPECT_EQ(rig.wire.takeSent(), std::string(56, 'q'));
  rig.receive("\x11");
  rig.runFor(1);
  EXPECT_EQ(rig.wire.takeSent(), std::string(344, 'q'));
  EXPECT_TRUE(endedWith(kEnd));
}

// Alt-H, offered as the way out of a far end that reads nothing, ends the
// upload with the call.
TEST_F(Transmit, HangingUpEndsTheUpload) {
  rig.wire.room = 200;
  begin(std::string(600, 'q'));
  rig.wire.takeSent();
  rig.pressAndRun(scan::kAltH);
  EXPECT_TRUE(endedWith(kStopped));
  rig.wire.room = 10000;
  rig.runFor(5);
  EXPECT_EQ(rig.wire.takeSent().find('q'), std::string::npos);
}

TEST_F(Transmit, KeysBetweenRecords) {
  // A typed key goes to the line between two records; Esc stops.
  begin(std::string(300, 'q'), "", "k");
  EXPECT_EQ(rig.wire.takeSent(), std::string(128, 'q') + "k" + std::string(172, 'q'));
  begin(std::string(300, 'q'), "", "\x1b");
  EXPECT_EQ(rig.wire.takeSent(), std::string(128, 'q'));
  EXPECT_TRUE(endedWith(kStopped));
}

TEST_F(Transmit, MessagesTellTheRemote) {
  rig.session.state.messagesOn = true;
  begin("hi");
  EXPECT_EQ(rig.wire.takeSent(), "\r" + cp("0 '═══ Start Of File ═══") + "\x07\r" + "hi" +
                                     "65529 '" + cp("═══ End Of File ═══") + "\x07\r");
  begin(std::string(300, 'q'), "", "\x1b");
  std::string sent = rig.wire.takeSent();
  EXPECT_TRUE(sent.ends_with("\r" + cp("═══ Transmission Of File  Terminated ═══") + "\x07\r"));
}

TEST_F(Transmit, EmptyFileEndsAtOnce) {
  begin("");
  EXPECT_EQ(rig.wire.takeSent(), "");
  EXPECT_TRUE(endedWith(kEnd));
  EXPECT_EQ(rig.session.transmitChannel, nullptr);
}

}  // namespace
}  // namespace zl::test
