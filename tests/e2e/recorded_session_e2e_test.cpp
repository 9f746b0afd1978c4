// A Linux host over a serial line under the VT102 emulation: bash, clear,
// vi and top on a pseudo-terminal host, the bytes it sends recorded on the
// way to the real binary, and what the program shows checked against
// libvterm's rendering of the same bytes (in a child process: libvterm
// 0.1.4 crashes on some input).

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

#include "session/core/settings_file.h"
#include "support/e2e_terminal.h"
#include "support/pty_pair.h"
#include "support/temp_dir.h"
#include "support/vterm_reference.h"

namespace zl::test {
namespace {

constexpr int kHostRows = 24, kHostCols = 80;

bool installed(const char* path) {
  return access(path, X_OK) == 0;
}

// bash on a pseudo-terminal of 24 x 80 in the host's usual settings, told
// TERM=xterm as a telnet host would be; its home is a scratch directory.
class HostShell {
 public:
  explicit HostShell(const std::string& home) {
    winsize ws{};
    ws.ws_row = kHostRows;
    ws.ws_col = kHostCols;
    pid_ = forkpty(&master_, nullptr, nullptr, &ws);
    if (pid_ < 0) throw std::runtime_error("forkpty failed");
    if (pid_ == 0) {
      if (chdir(home.c_str()) != 0) _exit(126);
      clearenv();
      setenv("TERM", "xterm", 1);
      setenv("HOME", home.c_str(), 1);
      setenv("LANG", "C.UTF-8", 1);
      setenv("PATH", "/usr/bin:/bin", 1);
      setenv("PS1", "host$ ", 1);
      execl("/bin/bash", "bash", "--norc", "--noprofile", "-i", static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~HostShell() {
    close(master_);
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  HostShell(const HostShell&) = delete;
  HostShell& operator=(const HostShell&) = delete;
  int master() const { return master_; }

 private:
  pid_t pid_ = -1;
  int master_ = -1;
};

void writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (errno == EAGAIN || errno == EINTR) {
      pollfd p{fd, POLLOUT, 0};
      poll(&p, 1, 100);
    } else {
      return;
    }
  }
}

// The serial line between the program and the host: passes both ways and
// records what the host sends. While holding, the host's output waits in
// its pty, so that a screen can be compared while nothing moves.
struct Relay {
  int line;
  int host;
  std::string recorded;
  bool holding = false;

  void pump() {
    pollfd p[2] = {{line, POLLIN, 0}, {host, short(holding ? 0 : POLLIN), 0}};
    if (poll(p, 2, 0) <= 0) return;
    char buf[4096];
    if (p[0].revents & POLLIN) {
      ssize_t n = read(line, buf, sizeof buf);
      if (n > 0) writeAll(host, std::string_view(buf, n));
    }
    if (p[1].revents & POLLIN) {
      ssize_t n = read(host, buf, sizeof buf);
      if (n > 0) {
        recorded.append(buf, n);
        writeAll(line, std::string_view(buf, n));
      }
    }
  }
};

class RecordedSession : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!installed("/bin/bash") || !installed("/usr/bin/vi") || !installed("/usr/bin/top"))
      GTEST_SKIP() << "bash, vi and top are needed";
    SessionSettings settings;
    settings.value(kCommPort) = line.slavePath();
    dir.write("ra-comm.def", formatSettingsFile(settings));
    terminal = std::make_unique<E2eTerminal>(E2eTerminal::Options{dir.path()});
    ASSERT_TRUE(terminal->waitForText("═══ Proceed ...")) << terminal->screenText();
    for (const char* name : {"ANSI-BBS", "VT102"}) {
      terminal->send("\x1bu");
      ASSERT_TRUE(terminal->waitForText(std::string("═══ Emulation: ") + name + " ═══"))
          << terminal->screenText();
    }
    host = std::make_unique<HostShell>(home.path());
    relay = Relay{line.master(), host->master(), {}};
  }

  // Runs the line until `done` holds.
  bool until(const std::function<bool()>& done) {
    return terminal->waitFor([&] {
      relay.pump();
      return done();
    });
  }
  bool untilText(std::string_view text) {
    return until([&] { return terminal->findRow(text) != 0; });
  }
  void type(std::string_view keys) { terminal->send(keys); }

  std::string differences(const VtermRendering& want) const {
    std::string out;
    for (int r = 1; r <= kHostRows; ++r)
      if (terminal->row(r) != want.rows[r - 1])
        out += "row " + std::to_string(r) + "\n  shown:   " + terminal->row(r) +
               "\n  libvterm: " + want.rows[r - 1] + "\n";
    if (want.cursorVisible &&
        (terminal->cursorRow() != want.cursorRow || terminal->cursorCol() != want.cursorCol))
      out += "cursor shown at " + std::to_string(terminal->cursorRow()) + "," +
             std::to_string(terminal->cursorCol()) + ", libvterm " +
             std::to_string(want.cursorRow) + "," + std::to_string(want.cursorCol) + "\n";
    return out;
  }
  // With the host's output held, rows 1-24 as libvterm renders everything
  // the host sent (the program's own messages before were cleared since).
  void expectSameAsLibvterm(const std::string& when) {
    relay.holding = true;
    VtermRendering want = renderWithVterm(relay.recorded, kHostRows, kHostCols);
    ASSERT_TRUE(want.rendered) << when << ": " << want.failure;
    bool same = terminal->waitFor([&] {
      relay.pump();
      return differences(want).empty();
    });
    EXPECT_TRUE(same) << when << ":\n" << differences(want) << terminal->screenText();
    relay.holding = false;
  }

  TempDir dir;
  TempDir home;
  PtyPair line;
  std::unique_ptr<E2eTerminal> terminal;
  std::unique_ptr<HostShell> host;
  Relay relay{-1, -1, {}};
};

TEST_F(RecordedSession, BashClearViAndTopShowAsLibvtermShowsThem) {
  ASSERT_TRUE(untilText("host$")) << terminal->screenText();
  type("clear\r");
  ASSERT_TRUE(until([&] { return terminal->row(1) == "host$" && terminal->row(2).empty(); }))
      << terminal->screenText();
  expectSameAsLibvterm("after clear");

  // UTF-8 both ways: a typed ö goes out as UTF-8; what has no CP437 code
  // (the euro, a wide character) shows as itself.
  type("printf 'caf\\303\\251 \\342\\202\\254 \\346\\227\\245 '; echo wörld\r");
  ASSERT_TRUE(untilText("café € 日 wörld")) << terminal->screenText();
  type("seq 1 30\r");
  ASSERT_TRUE(untilText("30")) << terminal->screenText();
  expectSameAsLibvterm("after UTF-8 text and a scroll");

  type("vi notes.txt\r");
  ASSERT_TRUE(untilText("notes.txt")) << terminal->screenText();
  type("i");
  ASSERT_TRUE(untilText("-- INSERT --")) << terminal->screenText();
  type("first line\rsecond line\rthird line");
  type("\x1b");
  ASSERT_TRUE(until([&] { return terminal->findRow("-- INSERT --") == 0; }))
      << terminal->screenText();
  type("\x1b[A");  // Up, as the host's application mode wants it: ESC O A
  type("0x");
  ASSERT_TRUE(until([&] { return terminal->row(2) == "econd line"; })) << terminal->screenText();
  expectSameAsLibvterm("in vi");
  type(":q!\r");
  ASSERT_TRUE(untilText("host$")) << terminal->screenText();
  expectSameAsLibvterm("after vi");

  type("top -d 10\r");
  ASSERT_TRUE(untilText("load average")) << terminal->screenText();
  expectSameAsLibvterm("in top");
  type("q");
  ASSERT_TRUE(until([&] {
    return terminal->findRow("host$") == kHostRows || terminal->findRow("host$") != 0;
  })) << terminal->screenText();
  expectSameAsLibvterm("after top");
}

}  // namespace
}  // namespace zl::test
