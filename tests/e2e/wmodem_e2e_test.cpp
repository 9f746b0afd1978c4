// Two copies of zephlink move files with WMODEM: one left in host mode, the
// other calling it. Once through their built-in modems (the host waits for
// the call), once over a pseudo-terminal pair through zl-linesim at 115200
// baud with seeded bit errors. The caller sends a file with "=N", fetches one
// with PgDn "=N", then runs a table of three rows, both ways, one with a
// block range. Every file arrives whole, filled up to whole blocks with zero
// bytes and ended by one byte 26 (unless the file's last 128 bytes hold one).

#include <gtest/gtest.h>

#include <chrono>
#include <random>

#include "session/core/settings_file.h"
#include "support/e2e_terminal.h"
#include "support/linesim_process.h"
#include "support/listening_port.h"
#include "support/same_bytes.h"
#include "support/temp_dir.h"
#include "support/wmodem_peer.h"

namespace zl::test {
namespace {

using std::chrono::seconds;

constexpr std::string_view kAltN = "\x1bn";
constexpr std::string_view kAltC =
    "\x1b"
    "c";
constexpr std::string_view kPgUp = "\x1b[5~";
constexpr std::string_view kPgDn = "\x1b[6~";
constexpr std::string_view kCancelled = "WMODEM now cancelled";

std::string randomBytes(std::size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(gen() & 0xFF);
  return s;
}

// A copy on `port` at `baud`; without a port, on its built-in modem.
struct Copy {
  explicit Copy(const std::string& baud, const std::string& port = {}) {
    SessionSettings settings;
    if (!port.empty()) settings.value(kCommPort) = port;
    settings.value(kBaudRate) = baud;
    dir.write("ra-comm.def", formatSettingsFile(settings));
    terminal.emplace(E2eTerminal::Options{dir.path()});
  }
  TempDir dir;
  std::optional<E2eTerminal> terminal;
  E2eTerminal& t() { return *terminal; }
};

class TwoCopies {
 public:
  TwoCopies(Copy& host, Copy& caller) : host_(host), caller_(caller) {}

  // Reads both screens until `done` holds.
  bool waitBoth(const std::function<bool()>& done, std::chrono::milliseconds cap) {
    const auto end = std::chrono::steady_clock::now() + cap;
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      host_.t().waitFor(done, std::chrono::milliseconds(20));
      caller_.t().waitFor(done, std::chrono::milliseconds(20));
    }
    return true;
  }
  bool bothCancelled(std::chrono::milliseconds cap) {
    return waitBoth(
        [&] { return host_.t().findRow(kCancelled) && caller_.t().findRow(kCancelled); }, cap);
  }
  // Both screens cleared, the host in host mode.
  void hostMode() {
    for (Copy* c : {&host_, &caller_}) c->t().send(kAltC);
    host_.t().send(kAltN);
    ASSERT_TRUE(host_.t().waitForText("<A>dd")) << host_.t().screenText();
    host_.t().send("H");
    ASSERT_TRUE(host_.t().waitForText("Host mode active")) << host_.t().screenText();
  }
  // One transfer of "=N" by the caller; `key` PgUp or PgDn.
  void promptTransfer(std::string_view key, const std::string& name,
                      std::chrono::milliseconds cap) {
    hostMode();
    caller_.t().send(key);
    ASSERT_TRUE(caller_.t().waitForText("specification:")) << caller_.t().screenText();
    caller_.t().send(name + "=N\r");
    ASSERT_TRUE(bothCancelled(cap)) << "host:\n"
                                    << host_.t().screenText() << "caller:\n"
                                    << caller_.t().screenText();
  }
  // A row of the caller's table: the name, S or R, then the answers from
  // "Standard Defaults OK ?" on.
  void addRow(const std::string& name, char direction, const std::string& answers) {
    E2eTerminal& t = caller_.t();
    t.send("A");
    ASSERT_TRUE(t.waitForText("filename :")) << t.screenText();
    t.send(name + "\r");
    ASSERT_TRUE(t.waitForText("<S>end or <R>eceive ?")) << t.screenText();
    t.send(std::string(1, direction));
    ASSERT_TRUE(t.waitForText("Standard Defaults OK ?")) << t.screenText();
    t.send(answers);
    ASSERT_TRUE(t.waitForText("Is this entry correct ?")) << t.screenText();
    t.send("\r");
    ASSERT_TRUE(t.waitForText("<A>dd")) << t.screenText();
  }

 private:
  Copy& host_;
  Copy& caller_;
};

// The whole run between a host and a caller whose line is up; `big` is the
// size of the file sent with "=N".
void moveFiles(Copy& host, Copy& caller, std::size_t big, std::chrono::milliseconds cap) {
  TwoCopies copies(host, caller);
  const std::string bigFile = randomBytes(big, 1), fetched = randomBytes(20000, 2);
  const std::string row1 = randomBytes(8000, 3), row2 = randomBytes(3000, 4),
                    row3 = randomBytes(9000, 5);
  caller.dir.write("BIG.BIN", bigFile);
  host.dir.write("FETCH.BIN", fetched);
  caller.dir.write("ROW1.BIN", row1);
  host.dir.write("ROW2.BIN", row2);
  caller.dir.write("ROW3.BIN", row3);

  copies.promptTransfer(kPgUp, "BIG.BIN", cap);
  EXPECT_TRUE(sameBytes(host.dir.read("BIG.BIN"), receivedForm(bigFile, 512)));
  copies.promptTransfer(kPgDn, "FETCH.BIN", cap);
  EXPECT_TRUE(sameBytes(caller.dir.read("FETCH.BIN"), receivedForm(fetched, 512)));

  // The table: blocks 2 to 5 of 1024 bytes sent, a file fetched, and one
  // sent in the largest blocks.
  copies.hostMode();
  caller.t().send(kAltN);
  ASSERT_TRUE(caller.t().waitForText("<A>dd")) << caller.t().screenText();
  copies.addRow("ROW1.BIN", 'S', "N1024\r2\r5\r\r");
  copies.addRow("ROW2.BIN", 'R', "\r");
  copies.addRow("ROW3.BIN", 'S', "N3686\r\r\r\r");
  caller.t().send("W");
  ASSERT_TRUE(copies.bothCancelled(cap)) << "host:\n"
                                         << host.t().screenText() << "caller:\n"
                                         << caller.t().screenText();
  EXPECT_TRUE(sameBytes(host.dir.read("ROW1.BIN"),
                        receivedForm(std::string(1024, '\0') + row1.substr(1024, 4 * 1024), 1024)));
  EXPECT_TRUE(sameBytes(caller.dir.read("ROW2.BIN"), receivedForm(row2, 512)));
  EXPECT_TRUE(sameBytes(host.dir.read("ROW3.BIN"), receivedForm(row3, 3686)));

  for (Copy* c : {&host, &caller}) {
    c->t().send("\x1bx");
    ASSERT_TRUE(c->t().waitForText("(y/n)?"));
    c->t().send("y");
    EXPECT_EQ(c->t().waitExit(), 0);
  }
}

TEST(WmodemE2e, ThroughTheBuiltInModems) {
  // The modems hand bytes over at the line speed (AT*R1), as a modem line
  // does: unpaced, a loopback call delivers far faster than any line.
  Copy host("230400"), caller("230400");
  for (Copy* c : {&host, &caller}) {
    ASSERT_TRUE(c->t().waitForText("═══ Proceed ...")) << c->t().screenText();
    c->t().send("AT*R1\r");
    ASSERT_TRUE(c->t().waitForText("OK")) << c->t().screenText();
  }
  // The host answers on a free loopback port at the first ring, and is in
  // host mode before the call comes.
  E2eTerminal& h = host.t();
  h.send("AT*L127.0.0.1:0\rATS0=1\r");
  const std::string port = listeningPort(h);
  ASSERT_FALSE(port.empty()) << h.screenText();
  h.send(kAltN);
  ASSERT_TRUE(h.waitForText("<A>dd")) << h.screenText();
  h.send("H");
  ASSERT_TRUE(h.waitForText("Waiting for a call")) << h.screenText();

  caller.t().send("ATDT 127.0.0.1:" + port + "\r");
  ASSERT_TRUE(caller.t().waitForText("CONNECT")) << caller.t().screenText();
  ASSERT_TRUE(h.waitForText("Now signaling remote")) << h.screenText();
  EXPECT_NE(h.findRow("RING"), 0) << h.screenText();
  // The caller sees the host's signal in the terminal; the host stops
  // waiting for it with Esc and enters host mode again for each exchange.
  ASSERT_TRUE(caller.t().waitForText("~")) << caller.t().screenText();
  h.send("\x1b");
  ASSERT_TRUE(h.waitForText(kCancelled)) << h.screenText();
  moveFiles(host, caller, 1 << 20, std::chrono::seconds(120));
}

TEST(WmodemE2e, ThroughTheLineSimulatorWithNoise) {
  LineSimProcess line({"--baud", "115200", "--bit-errors", "2e-5", "--seed", "7"});
  Copy host("115200", line.pathA()), caller("115200", line.pathB());
  for (Copy* c : {&host, &caller})
    ASSERT_TRUE(c->t().waitForText("═══ Proceed ...")) << c->t().screenText();
  moveFiles(host, caller, 64 * 1024, std::chrono::seconds(120));
  std::string report = line.stop();
  EXPECT_NE(report.find("bits flipped"), std::string::npos) << report;
  EXPECT_EQ(report.find(" 0 bits flipped"), std::string::npos) << report;
}

}  // namespace
}  // namespace zl::test
