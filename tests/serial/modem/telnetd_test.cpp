// The built-in modem against a real telnet server: Debian's inetutils
// telnetd, run inetd style on a loopback connection that the test accepts.
// Its login program is replaced by cat on a raw terminal, so that what the
// modem sends comes back unchanged when telnet is right both ways.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "serial/modem/modem_doubles.h"
#include "serial/modem/modem_station.h"
#include "serial/modem/socket_connector.h"
#include "support/loopback_server.h"

namespace zl {
namespace {

constexpr const char* kTelnetd = "/usr/sbin/telnetd";

// telnetd serving the socket `fd`; stopped when the test ends.
class TelnetdProcess {
 public:
  explicit TelnetdProcess(int fd) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fd, 0);
    posix_spawn_file_actions_adddup2(&actions, fd, 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const char* argv[] = {kTelnetd, "-h", "-E", "/bin/sh -c 'stty raw -echo; echo READY; exec cat'",
                          nullptr};
    if (posix_spawn(&pid_, kTelnetd, &actions, nullptr, const_cast<char**>(argv), environ) != 0)
      pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fd);
  }
  ~TelnetdProcess() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  bool running() const { return pid_ > 0; }

 private:
  pid_t pid_ = -1;
};

TEST(Telnetd, EveryByteValueRoundTrips) {
  if (::access(kTelnetd, X_OK) != 0) GTEST_SKIP() << "inetutils-telnetd is not installed";
  test::VirtualClock clock;
  SocketConnector net;
  test::LoopbackServer server;
  test::Station modem{clock, net};
  auto until = [&](const std::function<bool()>& done) {
    return test::pollUntil({modem.port.get(), &server}, done);
  };

  modem.type("AT*T1DT127.0.0.1:" + std::to_string(server.port()) + "\r");
  ASSERT_TRUE(until([&] { return server.hasClient() && modem.heard("CONNECT"); }));
  TelnetdProcess telnetd(server.releaseClient());
  ASSERT_TRUE(telnetd.running());
  ASSERT_TRUE(test::pollUntil({modem.port.get()}, [&] { return modem.heard("READY"); }))
      << modem.said;

  std::string all;
  for (int times = 0; times < 4; ++times)
    for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  modem.said.clear();
  modem.type(all);
  ASSERT_TRUE(test::pollUntil({modem.port.get()}, [&] {
    modem.heard("");
    return modem.said.size() >= all.size();
  })) << modem.said.size();
  EXPECT_EQ(modem.said, all);
}

}  // namespace
}  // namespace zl
