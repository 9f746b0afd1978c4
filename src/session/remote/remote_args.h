#pragma once
// The arguments of a remote screen command: one per line, as text and as the
// number the text begins with.

#include <string>
#include <string_view>
#include <vector>

namespace zl {

struct RemoteArgs {
  std::vector<std::string> text;
  std::vector<double> value;

  int count() const { return static_cast<int>(text.size()); }
  // Argument i (from 1) rounded to an integer within -32768..32767; 0 when
  // there is no such argument.
  int num(int i) const;
};

// The arguments of a collected command (its introducer, then its lines each
// ended by CR): the first two bytes, the introducer and the CR that follows
// it, are dropped, and every piece of the rest that ends in a CR is one
// argument.
RemoteArgs argumentsOf(std::string_view command);

}  // namespace zl
