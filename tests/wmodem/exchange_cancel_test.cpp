// Leaving an exchange: Esc and End on either side, the other side's
// cancels, and what the line can do to end it.

#include <gtest/gtest.h>


#include "wmodem_rig.h"

namespace zl::test {
namespace {

const Key kEsc = '\x1b';
const Key kEnd = extendedKey(scan::kEnd);

TEST(WmodemCancel, EscAndEndOnEitherSide) {
  struct Case {
    char direction;
    Key key;
    const char* word;  // the program's last record
  };
  const Case cases[] = {
      {'S', kEsc, "ESC"}, {'S', kEnd, "CAN"},     {'R', kEsc, "ESC"},
      {'R', kEnd, "CAN"}, {'S', Key('O'), "CAN"},  // a typed capital O is End
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.direction) + " " + c.word);
    WmodemRig t;
    t.beforeExchange = [](Session& s) {
      s.state.fgColour = 14;
      s.state.bgColour = 1;
    };
    const std::string data = randomFile(20 * 512, 21);
    FarEndReceiver receiver;
    FarEndSender sender(data);
    std::vector<PeerRecord> records;
    if (c.direction == 'S') {
      t.rig.writeFile("DATA.BIN", data);
      t.rig.wire.onWrite = [&](const std::string& bytes) {
        t.rig.receive(receiver.take(bytes));
        if (blocks(receiver.records()).size() == 2 && bytes.size() == 518) t.rig.key(c.key);
      };
    } else {
      sender.onBlock = [&](int block, std::string record) {
        if (block == 2) t.rig.key(c.key);
        return record;
      };
      t.connect(sender);
    }
    t.startTransfer(request(c.direction, "DATA.BIN"));
    t.rig.runFor(60);
    const auto& seen = c.direction == 'S' ? receiver.records() : sender.records();
    EXPECT_EQ(words(seen).back(), c.word);
    EXPECT_LT(blocks(seen).size(), 20u);
    EXPECT_EQ(t.outcomes, std::vector<FileOutcome>{FileOutcome::kLeft});
    EXPECT_TRUE(t.shows("WMODEM now cancelled")) << t.rig.screenText();
    EXPECT_FALSE(t.shows("elapsed time for"));
    EXPECT_TRUE(t.returned);
    EXPECT_EQ(t.rig.session.state.fgColour, 14);
    EXPECT_EQ(t.rig.session.state.bgColour, 1);
    EXPECT_TRUE(t.rig.session.con.cursorVisible());
  }
}

// "CAN" from the other side ends only the current file; "ESC" ends the
// exchange without an answer.
TEST(WmodemCancel, TheOtherSideCancels) {
  struct Case {
    char direction;
    ControlWord word;
    FileOutcome outcome;
  };
  const Case cases[] = {
      {'S', ControlWord::kCan, FileOutcome::kEnded},
      {'S', ControlWord::kEsc, FileOutcome::kLeft},
      {'R', ControlWord::kCan, FileOutcome::kEnded},
      {'R', ControlWord::kEsc, FileOutcome::kLeft},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.direction) + " " + std::string(wireText(c.word)));
    WmodemRig t;
    const std::string data = randomFile(20 * 512, 22);
    const std::string cancel =
        statusBytes(c.word, c.word == ControlWord::kEsc ? kEscCancelText : kEndCancelText);
    std::size_t sent = 0;
    // What the other side sends is seen at the next poll, as on a real line:
    // a sender that never waits must still look between its blocks.
    t.rig.wire.inputAtPoll = true;
    if (c.direction == 'S') {
      t.rig.writeFile("DATA.BIN", data);
      t.rig.wire.onWrite = [&](const std::string& bytes) {
        if (bytes.size() == 518 && ++sent == 3) t.rig.receive(cancel);
      };
    } else {
      t.rig.wire.onWrite = [&](const std::string& bytes) {
        ++sent;
        if (bytes.size() == kFileInfoLength)
          t.rig.receive(dataBytes(512, 1, data.substr(0, 512)) + cancel);
      };
    }
    const std::size_t before = t.rig.wire.sent.size();
    t.startTransfer(request(c.direction, "DATA.BIN"));
    t.rig.runFor(60);
    EXPECT_EQ(t.outcomes, std::vector<FileOutcome>{c.outcome});
    if (c.direction == 'S') {
      EXPECT_LE(sent, 4u) << "blocks sent after the cancel came";
    }
    EXPECT_TRUE(t.shows(c.word == ControlWord::kEsc ? " USER has requested a ESC cancel of WMODEM."
                                                    : " USER has canceled WMODEM"))
        << t.rig.screenText();
    // After a file ended the exchange ends as after a last row, with "ESC";
    // after "ESC" nothing more goes out.
    RecordTap tap;
    const std::vector<PeerRecord> out = tap.feed(t.rig.wire.sent.substr(before));
    if (c.outcome == FileOutcome::kEnded) {
      EXPECT_TRUE(t.shows("elapsed time for")) << t.rig.screenText();
      EXPECT_EQ(words(out).back(), "ESC");
    } else {
      EXPECT_TRUE(words(out).empty() || words(out).back() == "MES");
    }
    EXPECT_TRUE(t.returned);
  }
}

// A raw Esc before anything was counted is the Esc key; the fifth invalid
// record type of the run cancels by the End path.
TEST(WmodemCancel, TheLineCancels) {
  {
    WmodemRig t;
    t.startHost();
    t.rig.receive("\x1b");
    t.rig.runFor(10);
    RecordTap tap;
    EXPECT_EQ(words(tap.feed(t.rig.wire.sent)), std::vector<std::string>{"ESC"});
    EXPECT_EQ(t.outcomes, std::vector<FileOutcome>{FileOutcome::kLeft});
  }
  {
    WmodemRig t;
    t.startHost();
    for (int i = 0; i < 4; ++i)
      t.rig.receive(
          "\xFE"
          "A");
    t.rig.runFor(10);
    EXPECT_TRUE(t.shows("Invalid WMODEM request of  65 (A) received.  Ignored."));
    EXPECT_TRUE(t.outcomes.empty());
    t.rig.receive(
        "\xFE"
        "A");
    t.rig.runFor(10);
    RecordTap tap;
    EXPECT_EQ(words(tap.feed(t.rig.wire.sent)), std::vector<std::string>{"CAN"});
    EXPECT_EQ(t.outcomes, std::vector<FileOutcome>{FileOutcome::kLeft});
    EXPECT_EQ(t.rig.session.state.wmodemInvalidTypes, 5);
  }
}

// A call that ends within a file ends the exchange as one that ends between
// files: nothing more can come, and a host left alone must not wait for ever.
TEST(WmodemCancel, TheCallEndsWithinAFile) {
  struct Case {
    const char* name;
    char direction;  // of this side
    bool host;
  };
  const Case cases[] = {
      {"sending", 'S', false}, {"receiving", 'R', false}, {"host receiving", 'R', true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WmodemRig t;
    const std::string data = randomFile(20 * 512, 23);
    FarEndReceiver receiver;
    FarEndSender sender(data);
    // A line whose call has ended carries nothing more either way.
    const auto hangUp = [&] {
      t.rig.wire.lines.dcd = false;
      t.rig.wire.onWrite = nullptr;
    };
    if (c.direction == 'S') {
      t.rig.writeFile("DATA.BIN", data);
      t.rig.wire.onWrite = [&](const std::string& bytes) {
        t.rig.receive(receiver.take(bytes));
        if (blocks(receiver.records()).size() == 3) hangUp();
      };
      t.startTransfer(request('S', "DATA.BIN"));
    } else if (!c.host) {
      sender.onBlock = [&](int block, std::string record) {
        if (block == 3) hangUp();
        return t.rig.wire.lines.dcd ? record : std::string();
      };
      t.connect(sender);
      t.startTransfer(request('R', "DATA.BIN"));
    } else {
      t.startHost();
      t.rig.receive(fileInfoBytes({'S', "512", "1", "0", "DATA.BIN", 'Y'}) +
                    dataBytes(512, 1, data.substr(0, 512)) +
                    dataBytes(512, 2, data.substr(512, 512)));
      t.rig.runFor(5);
      ASSERT_TRUE(t.outcomes.empty()) << t.rig.screenText();
      hangUp();
    }
    t.rig.runFor(10);
    EXPECT_TRUE(t.shows("═══ Carrier Lost ═══")) << t.rig.screenText();
    EXPECT_TRUE(t.shows("WMODEM now cancelled"));
    EXPECT_EQ(t.outcomes, std::vector<FileOutcome>{FileOutcome::kLeft});
    EXPECT_TRUE(t.returned);
    // Nor does a sender go on sending into it.
    if (c.direction == 'S') {
      EXPECT_LT(blocks(RecordTap().feed(t.rig.wire.sent)).size(), 6u);
    }
  }
}

// After a cancel the line is drained until it is quiet, or a form feed, or
// for three seconds at most while the other side goes on sending.
TEST(WmodemCancel, TheDrainEnds) {
  struct Case {
    const char* name;
    bool formFeed;
    double within;  // seconds after Esc (the "ESC" record itself waits up to one)
  };
  const Case cases[] = {{"a remote that keeps sending", false, 4.1}, {"a form feed", true, 1.6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WmodemRig t;
    t.startHost();
    t.rig.runFor(1);
    for (int i = 1; i <= 2000; ++i)
      t.rig.receiveLater(0.05 * i, c.formFeed && i == 10 ? "\x0c" : "x");
    t.rig.key(kEsc);
    t.rig.runFor(c.within);
    EXPECT_TRUE(t.returned);
  }
}

// End on the receiving side while the sender's blocks are still on their
// way: they are thrown away, form feeds in them included, and none of them
// reaches the terminal.
TEST(WmodemCancel, EndWhileBlocksAreOnTheirWayDrainsThemAll) {
  WmodemRig t;
  std::string data;
  while (data.size() < 60 * 512) data += "\x0cGARBAGE ";
  FarEndSender sender(data);
  sender.onBlock = [&](int block, std::string record) {
    if (block != 2) return record;
    t.rig.key(kEnd);
    // What a sender far ahead had already put on the line.
    for (int i = 1; i <= 40; ++i)
      t.rig.receiveLater(0.05 * i, dataBytes(512, 20 + i, data.substr(0, 512)));
    return record;
  };
  t.connect(sender);
  t.startTransfer(request('R', "DATA.BIN"));
  t.rig.runFor(10);
  EXPECT_EQ(words(sender.records()).back(), "CAN");
  EXPECT_TRUE(t.returned);
  EXPECT_TRUE(t.rig.wire.incoming.empty());
  EXPECT_FALSE(t.shows("GARBAGE")) << t.rig.screenText();
}

}  // namespace
}  // namespace zl::test
