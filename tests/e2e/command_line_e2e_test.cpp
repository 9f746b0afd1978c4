// The real zephlink binary's command line: --help and --version answer, any
// other argument is refused with one line and status 2, before the program
// touches its directory or a terminal.

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/temp_dir.h"

namespace zl::test {
namespace {

struct Result {
  int status = -1;
  std::string out;
  std::string err;
};

Result runWith(const TempDir& dir, std::vector<std::string> args) {
  args.insert(args.begin(), ZL_BINARY);
  int fds[2];
  if (::pipe(fds) != 0) return {};
  Result r;
  {
    ChildProcess child(
        args,
        {.stdoutFd = fds[1], .stderrFile = dir.at("stderr.txt"), .workingDirectory = dir.path()});
    ::close(fds[1]);
    char buf[4096];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) r.out.append(buf, n);
    r.status = child.waitExit(std::chrono::seconds(10)).value_or(-1);
  }
  ::close(fds[0]);
  r.err = dir.read("stderr.txt");
  std::filesystem::remove(dir.at("stderr.txt"));
  return r;
}

TEST(CommandLine, AnswersHelpAndVersionAndRefusesEverythingElse) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::vector<std::string> outHas;  // empty: nothing on stdout
    std::vector<std::string> errHas;  // empty: nothing on stderr
  } cases[] = {
      {{"--help"},
       0,
       {"Usage: zephlink", "current directory", "ra-comm.def", "\"Comm. port\"",
        "device\npath such as /dev/", "is a serial port", "ATDT", "man zephlink"},
       {}},
      {{"--version"}, 0, {"zephlink (ZEPH-LINK) 4.1\n"}, {}},
      {{"/dev/pts/77"}, 2, {}, {"no arguments", "\"Comm. port\"", "ra-comm.def"}},
      {{"-h"}, 2, {}, {"no arguments"}},
      {{"--help", "--version"}, 2, {}, {"no arguments"}},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    Result r = runWith(dir, c.args);
    EXPECT_EQ(r.status, c.status);
    for (const std::string& text : c.outHas) EXPECT_NE(r.out.find(text), std::string::npos) << text;
    for (const std::string& text : c.errHas) EXPECT_NE(r.err.find(text), std::string::npos) << text;
    if (c.outHas.empty()) {
      EXPECT_EQ(r.out, "");
    }
    // It is read on a terminal of 80 columns: no line may wrap there.
    for (std::size_t at = 0, end; (end = r.out.find('\n', at)) != std::string::npos; at = end + 1)
      EXPECT_LT(end - at, 80u) << r.out.substr(at, end - at);
    if (c.errHas.empty()) {
      EXPECT_EQ(r.err, "");
    } else {
      EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << "the program wrote its files";
  }
}

// An answer that cannot be written is no success: a script that runs
// `zephlink --version > file` on a full disk must learn of it.
TEST(CommandLine, AnAnswerThatCannotBeWrittenFails) {
  TempDir dir;
  for (const char* arg : {"--help", "--version"}) {
    SCOPED_TRACE(arg);
    int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    int status = -1;
    {
      ChildProcess child(
          {ZL_BINARY, arg},
          {.stdoutFd = full, .stderrFile = dir.at("stderr.txt"), .workingDirectory = dir.path()});
      ::close(full);
      status = child.waitExit(std::chrono::seconds(10)).value_or(-1);
    }
    EXPECT_EQ(status, 1);
    EXPECT_NE(dir.read("stderr.txt").find("could not be written"), std::string::npos);
  }
}

}  // namespace
}  // namespace zl::test
