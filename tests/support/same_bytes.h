#pragma once
// Compares two byte strings and, when they differ, says where, instead of
// printing both (they may be megabytes of binary).

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

namespace zl::test {

inline ::testing::AssertionResult sameBytes(std::string_view got, std::string_view want) {
  if (got == want) return ::testing::AssertionSuccess();
  const auto [g, w] = std::mismatch(got.begin(), got.end(), want.begin(), want.end());
  const auto at = static_cast<std::size_t>(g - got.begin());
  auto failure = ::testing::AssertionFailure();
  failure << "got " << got.size() << " bytes, want " << want.size() << "; first difference at "
          << at;
  if (g != got.end() && w != want.end()) {
    failure << " (got " << int(static_cast<unsigned char>(*g)) << ", want "
            << int(static_cast<unsigned char>(*w)) << ")";
  }
  return failure;
}

}  // namespace zl::test
