#pragma once
#include <optional>

#include "console/keys.h"

namespace zl {

// Where keys come from: the terminal's decoder, or a script under test.
class KeyInput {
 public:
  virtual ~KeyInput() = default;
  // Takes the next decoded key; never waits.
  virtual std::optional<Key> nextKey() = 0;
  virtual bool hasKey() const = 0;
};

}  // namespace zl
