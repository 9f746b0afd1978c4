/*
 * Checks that each code from 1 to 255 survives conversion to UTF-8 and back.
 */
#include "console/cp437.h"

#include <gtest/gtest.h>

#include <string>

namespace zl {
namespace {

TEST(Cp437, RoundTripsEveryCode) {
  for (int c = 1; c < 256; ++c) {
    std::string one(1, static_cast<char>(c));
    EXPECT_EQ(cp(cp437ToUtf8(one)), one) << c;
  }
}

}  // namespace
}  // namespace zl
