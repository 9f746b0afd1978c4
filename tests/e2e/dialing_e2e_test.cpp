// The real binary's dialing directory and redial: on the built-in modem
// calling servers on 127.0.0.1, and over a pseudo-terminal with zl-modemsim
// as the modem, through the same keys.

#include <gtest/gtest.h>
#include <poll.h>

#include <memory>

#include "session/core/settings_file.h"
#include "support/e2e_terminal.h"
#include "support/loopback_server.h"
#include "support/modemsim_process.h"
#include "support/temp_dir.h"

namespace zl::test {
namespace {

// Alt as the terminal sends it: Esc before the key.
const std::string kAltD = "\033d";
const std::string kAltQ = "\033q";

class DialingE2e : public ::testing::Test {
 protected:
  void startProgram(const std::string& commPort = "COM1:") {
    SessionSettings settings;
    settings.value(kCommPort) = commPort;
    dir.write("ra-comm.def", formatSettingsFile(settings));
    terminal = std::make_unique<E2eTerminal>(E2eTerminal::Options{dir.path()});
    ASSERT_TRUE(terminal->waitForText("═══ Proceed ...")) << terminal->screenText();
  }
  // Waits for `done`, serving the servers meanwhile.
  bool waitUntil(const std::function<bool()>& done) {
    return terminal->waitFor([&] {
      PollSet set;
      for (LoopbackServer* s : servers) s->preparePoll(set);
      ::poll(set.fds().data(), set.fds().size(), 0);
      for (LoopbackServer* s : servers) s->afterPoll(set);
      return done();
    });
  }
  bool waitForText(const std::string& text) {
    return waitUntil([&] { return terminal->findRow(text) != 0; });
  }
  void keys(const std::string& bytes, const std::string& thenShown) {
    terminal->send(bytes);
    ASSERT_TRUE(waitForText(thenShown)) << "after " << bytes << "\n" << terminal->screenText();
  }
  // Alt-D, R, entry 1: a name and a number, every other answer kept.
  void reviseEntry1(const std::string& name, const std::string& number) {
    keys(kAltD, "Dial entry #:");
    keys("r", "Revise/add entry #:");
    keys("1\r", "Name:");
    keys(name + "\r", "Phone number:");
    keys(number + "\r", "Communications parameters ok (y/n)?");
    keys("\r", "Are the remaining parameters ok (y/n)?");
    keys("\r", "Is entry #1 ok (y/n)?");
    keys("y\r", "Dial entry #:");
    ASSERT_NE(terminal->row(5).find(" 1-" + name), std::string::npos) << terminal->screenText();
  }
  // Alt-Q until the connected screen, then a key back to the terminal.
  void redialUntilConnected(const std::string& name) {
    // The modem's echo of the dial is found: the pass shows what it dials.
    keys(kAltQ, "══ DIALING: ATDT");
    keys("", "LINE BUSY OR NO CARRIER");
    if (late) late->startListening();
    keys("", "<<<  CONNECTED WITH " + name);
    keys("", "REMOTE COMPUTER ON LINE");
    terminal->send("k");
    ASSERT_TRUE(waitUntil([&] { return terminal->findRow("CONNECTED WITH") == 0; }));
  }

  TempDir dir;
  std::vector<LoopbackServer*> servers;
  std::unique_ptr<LoopbackServer> late;  // refuses calls until a redial pass has been busy
  std::unique_ptr<E2eTerminal> terminal;
};

TEST_F(DialingE2e, BuiltInModemDialsARevisedEntryAndRedialsUntilTheHostListens) {
  LoopbackServer board;
  late = std::make_unique<LoopbackServer>(LoopbackServer::Listen::Later);
  servers = {&board, late.get()};
  startProgram();
  reviseEntry1("Loopback board", "127.0.0.1:" + std::to_string(board.port()));
  keys("1\r", "CONNECT 1200");
  ASSERT_TRUE(waitForText("═══ Dialing Loopback board"));
  ASSERT_TRUE(waitUntil([&] { return board.hasClient(); }));
  board.send("Welcome to the board");
  ASSERT_TRUE(waitForText("Welcome to the board")) << terminal->screenText();

  // A number typed by hand; its port refuses until the second pass.
  keys(kAltD, "Dial entry #:");
  keys("m", "═══ Dial Phone #:");
  keys("127.0.0.1:" + std::to_string(late->port()) + "\r", "BUSY");
  // The reopen with the defaults hung the call up.
  EXPECT_TRUE(waitUntil([&] { return board.clientClosed(); }));
  redialUntilConnected("  >>>");
  ASSERT_TRUE(waitUntil([&] { return late->hasClient(); }));
  late->send("Hello after redial");
  EXPECT_TRUE(waitForText("Hello after redial")) << terminal->screenText();
}

TEST_F(DialingE2e, TheSameOverAPtyThroughTheModemSimulator) {
  ModemSimProcess sim("BUSY x2, CONNECT 2400 send \"Welcome via the modem\\r\\n\"");
  startProgram(sim.path());
  reviseEntry1("Modem board", "555-1212");
  keys("1\r", "BUSY");
  EXPECT_NE(terminal->findRow("ATDT555-1212"), 0) << terminal->screenText();
  redialUntilConnected("Modem board");
  EXPECT_TRUE(waitForText("Welcome via the modem")) << terminal->screenText();
  const std::string log = sim.stop();
  EXPECT_NE(log.find("dial \"555-1212\": answer 3"), std::string::npos) << log;
}

}  // namespace
}  // namespace zl::test
