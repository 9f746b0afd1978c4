#pragma once
#include <gtest/gtest.h>

#include <functional>

#include "platform/platform_error.h"

namespace zl {

// The code of the PlatformError that `f` throws; a failure when it throws none.
inline ErrorCode codeOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const PlatformError& e) {
    return e.code();
  }
  ADD_FAILURE() << "no error";
  return ErrorCode::IllegalFunction;
}

}  // namespace zl
