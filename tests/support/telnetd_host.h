#pragma once
// Debian's inetutils telnetd run inetd style on 127.0.0.1, with a program of
// the test's choice in place of login. A TelnetdHost listens at a port; the
// one call it accepts is served by a TelnetdProcess.
//
//   TelnetdHost host("/bin/sh -c 'echo TERM=$TERM'");
//   ... dial 127.0.0.1:host.port() ...
//   ASSERT_TRUE(host.serve());

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <string>

namespace zl::test {

// telnetd serving the connected socket `fd` (which it takes over); stopped
// when the object goes.
class TelnetdProcess {
 public:
  static constexpr const char* kTelnetd = "/usr/sbin/telnetd";
  static bool installed();

  TelnetdProcess(int fd, const std::string& program);
  ~TelnetdProcess();
  TelnetdProcess(const TelnetdProcess&) = delete;
  TelnetdProcess& operator=(const TelnetdProcess&) = delete;
  bool running() const { return pid_ > 0; }

 private:
  pid_t pid_ = -1;
};

class TelnetdHost {
 public:
  // Listens on 127.0.0.1:`port` (0: a free port); throws std::runtime_error
  // when it cannot (port 23 needs root and a free port).
  explicit TelnetdHost(std::string program, int port = 0);
  ~TelnetdHost();
  TelnetdHost(const TelnetdHost&) = delete;
  TelnetdHost& operator=(const TelnetdHost&) = delete;

  int port() const { return port_; }
  // Waits up to `cap` for the call and starts telnetd on it; false when no
  // call came or telnetd did not start.
  bool serve(std::chrono::milliseconds cap = std::chrono::seconds(10));

 private:
  std::string program_;
  int listen_ = -1;
  int port_ = 0;
  std::unique_ptr<TelnetdProcess> telnetd_;
};

}  // namespace zl::test
