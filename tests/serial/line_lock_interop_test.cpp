// The program and the other serial terminal programs on one line: each of
// picocom, minicom and tio is refused while the program holds the line, and
// the program is refused, with the holder named, while each of them holds
// it. picocom and tio lock the device with flock; minicom with a UUCP lock
// file in a lock directory its settings name, here the test's own.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "serial/tty_device.h"
#include "support/line_tool.h"
#include "support/pty_pair.h"
#include "support/temp_dir.h"

namespace zl {
namespace {

using test::LineTool;
namespace fs = std::filesystem;

struct Tool {
  std::string program;
  std::vector<std::string> options;  // before the device
  std::vector<std::string> after;    // after it
  const char* ready;                 // shown once it has the line
  const char* refused;               // shown when the line is locked
  bool locksByName;                  // a UUCP lock file only, no flock

  std::vector<std::string> argv(const std::string& device) const {
    std::vector<std::string> all{program};
    all.insert(all.end(), options.begin(), options.end());
    all.push_back(device);
    all.insert(all.end(), after.begin(), after.end());
    return all;
  }
};

const Tool kTools[] = {
    {"picocom", {}, {}, "Terminal ready", "cannot lock", false},
    {"minicom", {"-D"}, {"zltest"}, "Welcome to minicom", "is locked", true},
    {"tio", {"-n"}, {}, "Connected", "locked", false},
};

// The line by its device name or by a link to it, as each side names it.
struct Names {
  bool toolByLink;
  bool oursByLink;
};
const Names kNames[] = {{false, false}, {true, false}, {false, true}, {true, true}};

// The tools of the table that are installed; a missing one fails the test.
std::vector<Tool> installedTools() {
  std::vector<Tool> tools;
  for (const Tool& tool : kTools) {
    if (LineTool::installed(tool.program))
      tools.push_back(tool);
    else
      ADD_FAILURE() << tool.program << " is not installed (scripts/deps.sh)";
  }
  return tools;
}

class LineLockInterop : public ::testing::Test {
 protected:
  void SetUp() override {
    home.write(".minirc.zltest", "pu lock " + locks.path() + "\n");
    fs::create_symlink(line.slavePath(), link);
  }
  std::string name(bool byLink) const { return byLink ? link : line.slavePath(); }
  static std::string traceFor(const Tool& tool, Names names) {
    return tool.program + (names.toolByLink ? " by link" : "") +
           (names.oursByLink ? ", we by link" : "");
  }
  OpenSpec spec(const std::string& path) const { return parseOpenString(path + ":9600,N,8,1"); }
  // The text of the error that opening `path` gives, empty when it opens.
  std::string openError(const std::string& path) const {
    try {
      TtyDevice device(spec(path), locks.path());
    } catch (const PlatformError& e) {
      EXPECT_EQ(e.number(), 68);
      return e.what();
    }
    return {};
  }

  test::PtyPair line;
  TempDir home;
  TempDir locks;
  std::string link = home.at("modem");
};

TEST_F(LineLockInterop, EachToolIsRefusedWhileTheProgramHoldsTheLine) {
  for (const Tool& tool : installedTools()) {
    for (Names names : kNames) {
      // A program that looks only for the lock file of its own name for the
      // line cannot see us through a link we were never told of.
      if (tool.locksByName && names.toolByLink && !names.oursByLink) continue;
      SCOPED_TRACE(traceFor(tool, names));
      TtyDevice ours(spec(name(names.oursByLink)), locks.path());
      LineTool other(tool.argv(name(names.toolByLink)), home.path());
      std::optional<int> status = other.waitExit();
      EXPECT_TRUE(status && *status != 0) << other.output();
      EXPECT_NE(other.output().find(tool.refused), std::string::npos) << other.output();
    }
  }
}

TEST_F(LineLockInterop, TheProgramIsRefusedWhileEachToolHoldsTheLine) {
  for (const Tool& tool : installedTools()) {
    for (Names names : kNames) {
      SCOPED_TRACE(traceFor(tool, names));
      LineTool other(tool.argv(name(names.toolByLink)), home.path());
      ASSERT_TRUE(other.waitForOutput(tool.ready)) << other.output();
      std::string text = openError(name(names.oursByLink));
      EXPECT_TRUE(text.ends_with(" is locked by process " + std::to_string(other.pid()) + " (" +
                                 tool.program + ")"))
          << text;
    }
  }
}

}  // namespace
}  // namespace zl
