// The modem simulator tool over a pseudo-terminal, as the program meets it.
// Its timing is proved on virtual time in scripted_modem_test; these check
// the bytes on the tty, the DTR drop and the relay.

#include <gtest/gtest.h>

#include "support/child_process.h"
#include "support/loopback_server.h"
#include "support/modemsim_process.h"
#include "support/pty_pair.h"
#include "support/temp_dir.h"

namespace zl::test {
namespace {

// All steps share one session, so settings carry over from one to the next and the order of the
// table matters.
TEST(ModemSim, CommandsAreEchoedAsTypedAndAnswered) {
  ModemSimProcess sim("CONNECT 2400");
  ModemLine line(sim.path());
  struct Step {
    const char* typed;
    const char* answer;
  };
  // Text before AT is echoed but ignored, and a backspace is echoed as "\b \b" to wipe the
  // character. ATV0 turns the result into "0\r". ATE0V1 is itself still echoed, because echo ends
  // only once the command runs; the last AT shows no echo.
  const Step steps[] = {
      {"AT\r", "AT\r\r\nOK\r\n"},         {"ATZ\r", "ATZ\r\r\nOK\r\n"},
      {"ATH\r", "ATH\r\r\nOK\r\n"},       {"noise ATX\bS7=30\r", "noise ATX\b \bS7=30\r\r\nOK\r\n"},
      {"ATQ5\r", "ATQ5\r\r\nERROR\r\n"},  {"ATV0\r", "ATV0\r0\r"},
      {"ATE0V1\r", "ATE0V1\r\r\nOK\r\n"}, {"AT\r", "\r\nOK\r\n"},
  };
  for (const Step& s : steps) EXPECT_EQ(line.exchange(s.typed, s.answer), s.answer) << s.typed;
}

TEST(ModemSim, BusyTwiceThenConnect) {
  ModemSimProcess sim("BUSY x2, CONNECT 2400");
  ModemLine line(sim.path());
  for (const char* result : {"BUSY", "BUSY", "CONNECT 2400"}) {
    const std::string want = "ATDT5551212\r\r\n" + std::string(result) + "\r\n";
    EXPECT_EQ(line.exchange("ATDT5551212\r", want), want);
  }
  // The call is up and its script names no remote, so typed data comes straight back.
  EXPECT_EQ(line.exchange("echoed", "echoed"), "echoed");
  // Each repeat counts as an answer of its own: BUSY x2 takes 1 and 2, so the CONNECT is 3.
  EXPECT_NE(sim.stop().find("dial \"5551212\": answer 3"), std::string::npos);
}

TEST(ModemSim, SilentModemIsAbortedByAnyCharacter) {
  ModemSimProcess sim("SILENCE");
  ModemLine line(sim.path());
  // Recycle sends "A" and CR, terminate "ATH" without CR; the first
  // character aborts and the rest is taken as typed.
  const char* aborts[][2] = {{"A\r", "\r\nNO CARRIER\r\n\r"}, {"ATH", "\r\nNO CARRIER\r\nTH"}};
  // The aborting character is not echoed, but what follows it is: hence the final "\r" for "A\r"
  // and "TH" for "ATH".
  for (const auto& [typed, answer] : aborts) {
    ASSERT_EQ(line.exchange("ATDT1\r", "ATDT1\r"), "ATDT1\r");
    EXPECT_EQ(line.exchange(typed, answer), answer) << "nothing came before the abort";
    // The leading CR ends a leftover such as "TH", so that AT begins a fresh command line.
    EXPECT_EQ(line.exchange("\rAT\r", "OK\r\n"), "\rAT\r\r\nOK\r\n");
  }
}

TEST(ModemSim, ConnectTextInTwoPieces) {
  ModemSimProcess sim("CONNECT 2400 split 5 20 send \"Welcome\\r\\n\"");
  ModemLine line(sim.path());
  // The split falls after "\r\nCON", as the line break before the text counts too. The pieces are
  // read joined here, so this proves that nothing is lost or reordered, not the pause.
  EXPECT_EQ(line.exchange("ATDT1\r", "Welcome\r\n"), "ATDT1\r\r\nCONNECT 2400\r\nWelcome\r\n");
}

TEST(ModemSim, EscapeToCommandModeAndHangUp) {
  ModemSimProcess sim("CONNECT 9600");
  ModemLine line(sim.path());
  // S12=0 sets the guard time to zero, so the "+++" typed directly after data below escapes
  // without any silence around it.
  ASSERT_EQ(line.exchange("ATS12=0DT1\r", "CONNECT 9600\r\n"), "ATS12=0DT1\r\r\nCONNECT 9600\r\n");
  EXPECT_EQ(line.exchange("data+++", "OK\r\n"), "data+++\r\nOK\r\n");
  EXPECT_EQ(line.exchange("ATO\r", "9600\r\n"), "ATO\r\r\nCONNECT 9600\r\n");
  EXPECT_EQ(line.exchange("+++", "OK\r\n"), "+++\r\nOK\r\n");
  EXPECT_EQ(line.exchange("ATH\r", "OK\r\n"), "ATH\r\r\nOK\r\n");
  // ATH has ended the call, so ATO has nothing to go back to.
  EXPECT_EQ(line.exchange("ATO\r", "NO CARRIER\r\n"), "ATO\r\r\nNO CARRIER\r\n");
}

TEST(ModemSim, RelayedCallEndsWithTheDtrDrop) {
  // Gives a port number on which nobody listens any more, so the first dial's connection is
  // refused and the caller sees BUSY.
  LoopbackServer refusing;
  refusing.stopListening();
  LoopbackServer board;
  ModemSimProcess sim("CONNECT 2400 relay " + std::to_string(refusing.port()) +
                      ", CONNECT 2400 relay " + std::to_string(board.port()));
  ModemLine line(sim.path());
  EXPECT_EQ(line.exchange("ATDT1\r", "BUSY\r\n"), "ATDT1\r\r\nBUSY\r\n");
  ASSERT_EQ(line.exchange("ATDT1\r", "CONNECT 2400\r\n"), "ATDT1\r\r\nCONNECT 2400\r\n");
  // The modem's CONNECT does not prove that the test's server has accepted yet, so wait for the
  // client before sending.
  ASSERT_TRUE(pollUntil({&board}, [&] { return board.hasClient(); }));

  board.send("Welcome, caller\r\n");
  EXPECT_EQ(line.readUntil("caller\r\n"), "Welcome, caller\r\n");
  line.send("bye");
  EXPECT_TRUE(pollUntil({&board}, [&] { return board.received() == "bye"; }));

  // The close is seen however soon the port opens again.
  line.reopen();
  EXPECT_TRUE(pollUntil({&board}, [&] { return board.clientClosed(); }));
  // An answer to AT shows that the modem is back in command mode; during the relayed call these
  // bytes would have gone to the board.
  EXPECT_EQ(line.exchange("AT\r", "OK\r\n"), "AT\r\r\nOK\r\n");
  EXPECT_NE(sim.stop().find("line closed: the call ends"), std::string::npos);
}

TEST(ModemSim, PlaysOnAGivenPseudoTerminal) {
  PtyPair pty;
  ModemSimProcess sim("BUSY", {"--line", pty.slavePath()});
  EXPECT_EQ(sim.path(), pty.slavePath());
  pty.write("ATDT1\r");
  // The 6 characters of the echoed "ATDT1\r" and the 8 of "\r\nBUSY\r\n" make 14.
  EXPECT_EQ(pty.read(14), "ATDT1\r\r\nBUSY\r\n");
  pty.hangUp();
  EXPECT_EQ(sim.waitExit(std::chrono::seconds(10)), 0) << "the tool ends with its line";
}

TEST(ModemSim, RefusesBadScriptsAndLinesThatAreNoPseudoTerminal) {
  struct Case {
    std::vector<std::string> options;
    const char* error;
  };
  // The number in a script error counts answers as written, not repeats: after "BUSY x2" the bad
  // word is answer 2, though a dial would reach it third.
  const Case cases[] = {
      {{}, "zl-modemsim: no script"},
      {{"--script", "BUSY x2, CONECT"}, "zl-modemsim: script: answer 2: unknown answer \"CONECT\""},
      {{"--script", "BUSY", "--line", "/dev/null"},
       "zl-modemsim: /dev/null is not a pseudo-terminal"},
      {{"--script-file", "/nonexistent/script"}, "zl-modemsim: cannot read /nonexistent/script"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    std::vector<std::string> argv{ZL_TOOLS_DIR "/zl-modemsim"};
    argv.insert(argv.end(), c.options.begin(), c.options.end());
    ChildProcess tool(argv, ChildStdio{.stderrFile = dir.at("err")});
    // Each refusal must end the tool by itself with status 2, whether the fault lies in the
    // options, the script or the line.
    EXPECT_EQ(tool.waitExit(std::chrono::seconds(10)), 2) << c.error;
    // Only the first line of the error output is compared; more may follow it.
    EXPECT_EQ(dir.read("err").substr(0, dir.read("err").find('\n')), c.error);
  }
}

}  // namespace
}  // namespace zl::test
