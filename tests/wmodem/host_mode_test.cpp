// Host mode on the rig: a scripted caller's requests, the names a host
// refuses, and a host that waits for its call.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "console/keys.h"
#include "wmodem_rig.h"

namespace zl::test {
namespace {

namespace fs = std::filesystem;

class Host : public ::testing::Test {
 protected:
  // Host mode from the menu; the caller answers what the host sends.
  void enterHostMode() {
    rig.wire.onWrite = [this](const std::string& bytes) { rig.receive(caller.take(bytes)); };
    rig.press(scan::kAltN);
    rig.typeAndRun("H");
  }
  static FileInfoRecord ask(char direction, std::string name) {
    return {direction, "512", "1", "0", std::move(name), 'Y'};
  }
  bool shows(std::string_view utf8) const { return rig.findRow(utf8) != 0; }
  std::vector<std::string> cancelTexts() const {
    std::vector<std::string> out;
    for (const PeerRecord& r : caller.records())
      if (r.kind == RecordKind::kStatus && r.word() == "CAN") out.push_back(r.text());
    return out;
  }

  const std::string data = randomFile(1300, 5);
  Rig rig;
  FarEndReceiver caller;
};

// Names from the line reach only files of the host's directory: every other
// request is refused with "CAN" and why, and the host goes on serving.
TEST_F(Host, ServesOnlyFilesOfItsDirectory) {
  rig.dir.mkdir("HOST");
  rig.dir.write("HOST/OK.TXT", data);
  rig.dir.write("SECRET.TXT", "secret");
  fs::create_symlink(rig.dir.at("SECRET.TXT"), rig.dir.at("HOST/LINK.TXT"));
  ASSERT_FALSE(fs::exists("/tmp/ESCAPE.TXT"));
  rig.startClean();
  ASSERT_EQ(rig.files.changeDir("HOST"), 0);

  const char* const sends[] = {"..\\..\\..\\etc\\passwd", "C:\\etc\\passwd", "/etc/passwd",
                               "LINK.TXT", "CON"};
  const char* const receives[] = {"..\\ESCAPE.TXT", "\\tmp\\ESCAPE.TXT"};
  std::string script;
  for (const char* name : sends) script += fileInfoBytes(ask('R', name));
  for (const char* name : receives)
    script += fileInfoBytes(ask('S', name)) + dataBytes(512, 1, "escaped") +
              statusBytes(ControlWord::kDon);
  script += fileInfoBytes(ask('R', "OK.TXT"));
  caller.expect(ask('R', "OK.TXT"));
  enterHostMode();
  rig.receive(script);
  rig.runFor(60);

  const std::vector<std::string> refused = cancelTexts();
  ASSERT_EQ(refused.size(), 7u) << rig.screenText();
  for (std::size_t i = 0; i < refused.size(); ++i) {
    const std::string name = i < 5 ? sends[i] : receives[i - 5];
    EXPECT_TRUE(refused[i].starts_with("Refused " + name + ": ")) << refused[i];
  }
  // Only the plain name was served.
  EXPECT_EQ(blocks(caller.records()), (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(caller.confirmed());
  EXPECT_EQ(caller.file().substr(0, data.size()), data);
  EXPECT_FALSE(rig.dir.exists("ESCAPE.TXT"));
  EXPECT_FALSE(fs::exists("/tmp/ESCAPE.TXT"));
  EXPECT_EQ(rig.dir.read("SECRET.TXT"), "secret");
  EXPECT_TRUE(shows("WMODEM waiting to receive commands from remote.")) << rig.screenText();

  rig.receive(statusBytes(ControlWord::kEsc));
  rig.runFor(5);
  EXPECT_TRUE(shows("WMODEM now cancelled")) << rig.screenText();
}

// The status line says that the host signals. What the caller types before
// it starts is shown, not taken for its first record: the host signals on, so that the caller's
// start still gets its
// "~". A raw Esc is the caller's Esc.
TEST_F(Host, SignalsOnThroughTheCallersText) {
  rig.dir.write("OK.TXT", data);
  rig.startClean();
  enterHostMode();
  EXPECT_EQ(rig.wire.takeSent(), "~\r");
  EXPECT_NE(rig.rowRaw(25).find("WMODEM host signaling the caller."), std::string::npos)
      << rig.rowRaw(25);
  rig.receive("hello\r");
  rig.runFor(7);
  EXPECT_TRUE(shows("hello")) << rig.screenText();
  EXPECT_EQ(rig.wire.takeSent(), "~\r");
  caller.expect(ask('R', "OK.TXT"));
  rig.receive(fileInfoBytes(ask('R', "OK.TXT")));
  rig.runFor(30);
  EXPECT_TRUE(caller.confirmed()) << rig.screenText();

  rig.receive(statusBytes(ControlWord::kEsc));
  rig.runFor(5);
  enterHostMode();
  rig.receive("\x1b");
  rig.runFor(5);
  EXPECT_EQ(words(caller.records()).back(), "ESC");
  EXPECT_FALSE(rig.wire.takeSent().ends_with("~\r"));
}

// A host that waits for commands after a file signals again, so that a
// caller that left by End can start anew; a transfer is not interrupted.
TEST_F(Host, SignalsAgainWhileWaitingForCommands) {
  rig.dir.write("OK.TXT", data);
  rig.startClean();
  enterHostMode();
  caller.expect(ask('R', "OK.TXT"));
  rig.receive(fileInfoBytes(ask('R', "OK.TXT")));
  rig.runFor(30);
  ASSERT_TRUE(caller.confirmed());
  const std::string sent = rig.wire.takeSent();
  EXPECT_GT(sent.find("~\r", 2), sent.rfind('\xFE')) << "signalled within the transfer";
  EXPECT_TRUE(sent.ends_with("~\r"));
  rig.runFor(6);
  const std::string later = rig.wire.takeSent();
  EXPECT_FALSE(later.empty());
  for (std::size_t at = 0; at < later.size(); at += 2) EXPECT_EQ(later.substr(at, 2), "~\r");
  EXPECT_NE(rig.rowRaw(25).find("WMODEM waiting to receive commands from remote."),
            std::string::npos);
}

// Entered before the call, the host waits for the carrier, shows what the
// modem says of the call, and signals once the line is quiet; the end of
// the call between files ends host mode.
TEST_F(Host, WaitsForTheCallAndEndsWithIt) {
  rig.dir.write("OK.TXT", data);
  rig.wire.lines.dcd = false;
  rig.startClean();
  enterHostMode();
  EXPECT_TRUE(shows("Waiting for a call ... use Esc to abort")) << rig.screenText();
  EXPECT_NE(rig.rowRaw(25).find("WMODEM host waiting for a call."), std::string::npos);
  rig.receive("\r\nRING\r\n");
  rig.runFor(10);
  EXPECT_TRUE(shows("RING"));
  EXPECT_EQ(rig.wire.takeSent(), "");

  rig.wire.lines.dcd = true;
  rig.receive("\r\nCONNECT 2400\r\n");
  rig.runFor(0.5);
  EXPECT_TRUE(shows("CONNECT 2400"));
  EXPECT_EQ(rig.wire.takeSent(), "");
  rig.runFor(1);
  EXPECT_TRUE(shows("Now signaling remote to begin ... use Esc to abort")) << rig.screenText();
  EXPECT_NE(rig.rowRaw(25).find("WMODEM host signaling the caller."), std::string::npos)
      << rig.rowRaw(25);
  EXPECT_EQ(rig.wire.takeSent(), "~\r");

  caller.expect(ask('R', "OK.TXT"));
  rig.receive(fileInfoBytes(ask('R', "OK.TXT")));
  rig.runFor(30);
  EXPECT_TRUE(caller.confirmed());
  EXPECT_EQ(blocks(caller.records()), (std::vector<int>{1, 2, 3}));

  rig.wire.lines.dcd = false;  // no word of it on the line
  rig.runFor(2);
  EXPECT_TRUE(shows("═══ Carrier Lost ═══")) << rig.screenText();
  EXPECT_TRUE(shows("WMODEM now cancelled"));
}

}  // namespace
}  // namespace zl::test
