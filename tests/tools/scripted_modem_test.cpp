// The simulator's modem on virtual time: what it sends and when.

#include "modemsim/scripted_modem.h"

#include <gtest/gtest.h>

namespace zl::modemsim {
namespace {

using namespace std::chrono_literals;

// The remote end without sockets: it notes the ports dialled and the bytes sent, and `accept`
// decides whether the next connect succeeds. Traffic the other way is injected by the tests
// through fromRelay and relayClosed.
class FakeRelay final : public RelayLink {
 public:
  bool connect(int port) override {
    ports.push_back(port);
    open = accept;
    return accept;
  }
  void send(std::string_view bytes) override { sent += bytes; }
  void hangUp() override { open = false; }

  bool accept = true;
  bool open = false;
  std::vector<int> ports;
  std::string sent;
};

// The modem with a clock of its own: each step moves the clock on and
// returns what the modem sent by then.
class Modem {
 public:
  // The script must parse, as the result is dereferenced unchecked. The modem is handed `relay`,
  // which is declared before modem_ and so is built first and destroyed last.
  explicit Modem(const std::string& script) : modem_(*parseScript(script).script, relay) {}

  // The clock stands still here, so only what is due at this very instant is returned.
  std::string write(std::string_view bytes) {
    modem_.fromLine(bytes, now_);
    return take();
  }
  std::string wait(Duration d) {
    now_ += d;
    modem_.advance(now_);
    return take();
  }
  std::optional<Duration> nextDueIn() const {
    auto due = modem_.nextDue();
    if (!due) return std::nullopt;
    // The modem gives due times on its own clock; the tests compare the time left.
    return *due - now_;
  }
  ScriptedModem& modem() { return modem_; }
  Duration now() const { return now_; }

  FakeRelay relay;

 private:
  std::string take() { return modem_.takeLine(now_); }

  ScriptedModem modem_;
  Duration now_ = 100s;
};

TEST(ScriptedModem, EscapeNeedsTheGuardTimeBeforeAndAfter) {
  struct Step {
    Duration wait;
    const char* bytes;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    bool escaped;
  };
  // The guard time is 1 s at its default. Plus signs 500 ms apart still form one run, while a gap
  // of 1 s or another character between them breaks it, and data 999 ms after the third cancels
  // the escape.
  const Case cases[] = {
      {"guarded", {{1s, "+++"}}, true},
      {"one at a time", {{1s, "+"}, {500ms, "+"}, {500ms, "+"}}, true},
      {"no silence before", {{900ms, "+++"}}, false},
      {"data within the guard after", {{1s, "+++"}, {999ms, "x"}}, false},
      {"a pause between", {{1s, "++"}, {1s, "+"}}, false},
      {"data among them", {{1s, "++x+"}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Modem m("CONNECT 2400");
    ASSERT_EQ(m.write("ATD1\r"), "ATD1\r\r\nCONNECT 2400\r\n");
    std::string got;
    for (const Step& s : c.steps) {
      got += m.wait(s.wait);
      got += m.write(s.bytes);
    }
    // Supplies the silence after the last step that a valid escape needs to complete.
    got += m.wait(1s);
    std::string data;
    for (const Step& s : c.steps) data += s.bytes;
    // The call has no remote named, so everything typed is echoed, the plus signs included; an
    // escape only adds the OK.
    EXPECT_EQ(got, c.escaped ? data + "\r\nOK\r\n" : data);
    // In command mode AT is answered; online it is echoed as data.
    EXPECT_EQ(m.write("AT\r"), c.escaped ? "AT\r\r\nOK\r\n" : "AT\r");
  }
}

TEST(ScriptedModem, GuardTimeZeroEscapesAtOnce) {
  Modem m("CONNECT 9600");
  m.write("ATS12=0D1\r");
  // With no guard time the "x" directly before does not matter, and the bytes after the third plus
  // are already read as a command.
  EXPECT_EQ(m.write("x+++ATO\r"), "x+++\r\nOK\r\nATO\r\r\nCONNECT 9600\r\n");
  // The "x" breaks the run and leaves a count of one, which the two plus signs of the next write
  // complete.
  EXPECT_EQ(m.write("++x+"), "++x+");
  EXPECT_EQ(m.write("++"), "++\r\nOK\r\n") << "the run counts across writes";
}

TEST(ScriptedModem, SplitResultComesInTwoPiecesAndDataWaitsBehindIt) {
  Modem m("CONNECT 2400 split 6 200");
  // The 6 characters of the first piece include the leading CR and LF, which leaves "CONN".
  EXPECT_EQ(m.write("ATD1\r"), "ATD1\r\r\nCONN");
  EXPECT_EQ(m.nextDueIn(), 200ms);
  // The echo of this data is held back, since it must not land in the middle of the result text.
  EXPECT_EQ(m.write("typed"), "");
  EXPECT_EQ(m.wait(199ms), "");
  EXPECT_EQ(m.wait(1ms), "ECT 2400\r\ntyped");
}

TEST(ScriptedModem, DialsEndByAnswerCharacterOrCarrierWait) {
  struct Case {
    const char* script;
    const char* setup;
    Duration wait;
    const char* typed;
    const char* after;
  };
  // The carrier wait is 50 s unless S7 changes it, and S7=0 waits without limit. With S7=2, a
  // CONNECT due at 5 s loses to the wait that ended at 2 s. The last two rows abort by typing: the
  // first character is swallowed and the rest echoed.
  const Case cases[] = {
      {"BUSY after 3000", "", 2999ms, "", ""},
      {"BUSY after 3000", "", 3s, "", "\r\nBUSY\r\n"},
      {"SILENCE", "", 49s, "", ""},
      {"SILENCE", "", 50s, "", "\r\nNO CARRIER\r\n"},
      {"SILENCE", "S7=2", 2s, "", "\r\nNO CARRIER\r\n"},
      {"SILENCE", "S7=0", 300s, "", ""},
      {"CONNECT after 5000", "S7=2", 5s, "", "\r\nNO CARRIER\r\n"},
      {"SILENCE", "", 10s, "A\r", "\r\nNO CARRIER\r\n\r"},
      {"BUSY after 3000", "", 1s, "ATH", "\r\nNO CARRIER\r\nTH"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.script) + " " + c.setup);
    Modem m(c.script);
    const std::string dial = std::string("AT") + c.setup + "D1\r";
    ASSERT_EQ(m.write(dial), dial);
    std::string got = m.wait(c.wait);
    got += m.write(c.typed);
    EXPECT_EQ(got, c.after);
    // Rows that expect nothing are still dialling, and typing into them would abort the dial, so
    // only finished dials are probed.
    if (*c.after != '\0') {
      EXPECT_EQ(m.write("\rAT\r"), "\rAT\r\r\nOK\r\n") << "the next command is taken";
      // Long enough for an aborted answer, such as the BUSY due at 3 s, to show up if it were
      // still pending.
      EXPECT_EQ(m.wait(600s), "") << "the dial is over";
    }
  }
}

TEST(ScriptedModem, ScriptRunsInTurnAndRepeatsItsLastAnswer) {
  Modem m("BUSY x2, NO CARRIER, CONNECT");
  for (const char* result : {"BUSY", "BUSY", "NO CARRIER"})
    EXPECT_EQ(m.write("ATDT5\r"), std::string("ATDT5\r\r\n") + result + "\r\n");
  EXPECT_EQ(m.write("ATDT5\r"), "ATDT5\r\r\nCONNECT\r\n");
  // The call must end first: online, the next ATDT5 would be data and not a dial.
  m.modem().lineDropped(m.now());
  EXPECT_EQ(m.write("ATDT5\r"), "ATDT5\r\r\nCONNECT\r\n");
}

TEST(ScriptedModem, RelayedCall) {
  Modem m("CONNECT 2400 relay 7001 send \"Hi\", CONNECT 2400 relay 7002");
  // The refused dial uses up its answer, greeting included: "Hi" never appears, and the second
  // dial goes on to port 7002.
  m.relay.accept = false;
  EXPECT_EQ(m.write("ATD1\r"), "ATD1\r\r\nBUSY\r\n") << "a refused relay is a busy line";
  m.relay.accept = true;
  EXPECT_EQ(m.write("ATD1\r"), "ATD1\r\r\nCONNECT 2400\r\n");
  EXPECT_EQ(m.relay.ports, (std::vector<int>{7001, 7002}));
  // Nothing is echoed, as a relayed call passes typed data to the remote instead.
  EXPECT_EQ(m.write("to the board"), "");
  EXPECT_EQ(m.relay.sent, "to the board");
  m.modem().fromRelay("from the board", m.now());
  // Moves the clock by nothing and just collects what fromRelay has made ready.
  EXPECT_EQ(m.wait(0s), "from the board");

  m.modem().relayClosed(m.now());
  EXPECT_EQ(m.wait(0s), "\r\nNO CARRIER\r\n");
  EXPECT_EQ(m.write("AT\r"), "AT\r\r\nOK\r\n");

  // The script has run out, so its last answer serves again and relays once more.
  ASSERT_EQ(m.write("ATD1\r"), "ATD1\r\r\nCONNECT 2400\r\n");
  m.modem().lineDropped(m.now());
  EXPECT_FALSE(m.relay.open) << "a DTR drop hangs the remote up";
  EXPECT_EQ(m.write("AT\r"), "AT\r\r\nOK\r\n") << "and the modem is back in command mode";
}

TEST(ScriptedModem, DtrDropDiscardsWhatWasNotSentAndKeepsTheSettings) {
  Modem m("CONNECT 2400 split 6 500 send \"Welcome\"");
  ASSERT_EQ(m.write("ATE0D1\r"), "ATE0D1\r\r\nCONN");
  // At this point the rest of the result text and the greeting are still waiting for the 500 ms
  // pause to end.
  m.modem().lineDropped(m.now());
  // Twice the pause, so anything that survived the drop would have come out by now.
  EXPECT_EQ(m.wait(1s), "");
  EXPECT_EQ(m.write("AT\r"), "\r\nOK\r\n") << "no echo: ATE0 outlives the drop";
}

}  // namespace
}  // namespace zl::modemsim
