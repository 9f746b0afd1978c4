// The real binary on its built-in modem, calling a server on 127.0.0.1.

#include <gtest/gtest.h>
#include <poll.h>

#include "console/cp437.h"
#include "support/e2e_terminal.h"
#include "support/loopback_server.h"
#include "support/temp_dir.h"

namespace zl::test {
namespace {

class ModemE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    terminal = std::make_unique<E2eTerminal>(E2eTerminal::Options{dir.path()});
    ASSERT_TRUE(terminal->waitForText("═══ Proceed ...")) << terminal->screenText();
  }
  // Serves the server while waiting for the screen.
  bool waitFor(const std::function<bool()>& done) {
    return terminal->waitFor([&] {
      PollSet set;
      server.preparePoll(set);
      ::poll(set.fds().data(), set.fds().size(), 0);
      server.afterPoll(set);
      return done();
    });
  }
  void dial() {
    // A guard time of 1/50 s keeps the escape test short.
    terminal->send("ATS12=1\r");
    terminal->send("ATDT 127.0.0.1:" + std::to_string(server.port()) + "\r");
    ASSERT_TRUE(waitFor([&] { return terminal->findRow("CONNECT 1200") != 0; }))
        << terminal->screenText();
    ASSERT_TRUE(waitFor([&] { return server.hasClient(); }));
  }

  TempDir dir;
  LoopbackServer server;
  std::unique_ptr<E2eTerminal> terminal;
};

TEST_F(ModemE2e, DataBothWaysThenEscapeAndHangUp) {
  dial();
  // Everything a terminal can type: printable text, control keys, a CP437 letter.
  terminal->send(
      "Hello\x01\x02\t\x7f"
      "é");
  std::string expected = std::string("Hello\x01\x02\t\x08") + "\x82";
  ASSERT_TRUE(waitFor([&] { return server.received().size() >= expected.size(); }));
  EXPECT_EQ(server.received(), expected);

  // Every byte from 32 up reaches the screen as its CP437 glyph (interpretation off).
  terminal->send(
      "\x1b"
      "b");
  ASSERT_TRUE(waitFor([&] { return terminal->findRow("═══ Graphics Off ═══") != 0; }));
  std::string glyphs;
  for (int c = 32; c < 256; ++c) glyphs += static_cast<char>(c);
  for (std::size_t i = 0; i < glyphs.size(); i += 64) server.send(glyphs.substr(i, 64) + "\r\n");
  for (std::size_t i = 0; i < glyphs.size(); i += 64) {
    std::string row = cp437ToUtf8(glyphs.substr(i, 64));
    while (!row.empty() && row.back() == ' ') row.pop_back();
    EXPECT_TRUE(waitFor([&] { return terminal->findRow(row) != 0; })) << row;
  }

  server.clearReceived();
  terminal->send("+++");
  ASSERT_TRUE(waitFor([&] { return terminal->row(terminal->cursorRow() - 1) == "OK"; }))
      << terminal->screenText();
  EXPECT_EQ(server.received(), "+++");  // as on a Hayes modem, the escape is data too
  terminal->send("ATH\r");
  EXPECT_TRUE(waitFor([&] { return server.clientClosed(); }));
}

TEST_F(ModemE2e, ServerClosingGivesNoCarrier) {
  dial();
  server.closeClient();
  EXPECT_TRUE(waitFor([&] { return terminal->findRow("NO CARRIER") != 0; }))
      << terminal->screenText();
}

TEST_F(ModemE2e, HangupCommandClosesTheCall) {
  dial();
  terminal->send(
      "\x1b"
      "h");
  EXPECT_TRUE(waitFor([&] { return server.clientClosed(); }));
  EXPECT_TRUE(waitFor([&] { return terminal->findRow("═══ Hangup verified") != 0; }))
      << terminal->screenText();
}

TEST_F(ModemE2e, RefusedPortGivesBusy) {
  int port = server.port();
  server.stopListening();
  terminal->send("ATDT 127.0.0.1:" + std::to_string(port) + "\r");
  EXPECT_TRUE(terminal->waitForText("BUSY")) << terminal->screenText();
}

}  // namespace
}  // namespace zl::test
