#pragma once
// Remote screen commands: an introducer byte (128-141), argument lines each
// ended by CR, and the line of code 159 and CR that ends the command.

#include <string>
#include <vector>

namespace zl {

class Session;

// Collects a command whose introducer `c` has just arrived, and carries it
// out when it is complete within 3 seconds.
void collectRemoteCommand(Session& s, char c);

// Carries out the command collected in remoteCommand.
void interpretRemoteCommand(Session& s);

struct RemoteArgs {
  std::vector<std::string> text;
  std::vector<double> value;
  int count() const { return static_cast<int>(text.size()); }
  int num(int i) const;  // argument i (from 1) rounded to an integer
};

// The graphics commands 136-141; false when the screen cannot take them.
void drawRemoteCommand(Session& s, int command, const RemoteArgs& args);

// Longest command collected: bounds what a flood of argument lines can take.
inline constexpr std::size_t kMaxRemoteCommandLength = 2048;

}  // namespace zl
