#pragma once

namespace zl {

// Something that shows the screen model to the user (the terminal back end).
class Display {
 public:
  virtual ~Display() = default;
  // Sends what changed since the last call; without `force` it may skip the
  // call when the last one was very recent.
  virtual void refresh(bool force) = 0;
};

}  // namespace zl
