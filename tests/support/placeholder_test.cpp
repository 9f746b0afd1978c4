/*
 * Checks the CP437 conversion there and back for codes 1 to 255, and the text form of a few
 * numbers.
 */
#include <gtest/gtest.h>

#include "console/cp437.h"
#include "console/number_text.h"

namespace zl {
namespace {

TEST(Cp437, RoundTripsEveryCode) {
  for (int c = 1; c < 256; ++c) {
    std::string one(1, static_cast<char>(c));
    EXPECT_EQ(cp(cp437ToUtf8(one)), one) << c;
  }
}

TEST(NumberText, BasicForms) {
  // A positive number has a blank where the minus sign would stand.
  EXPECT_EQ(numberText(5), " 5 ");
  EXPECT_EQ(numberText(-12), "-12 ");
  EXPECT_EQ(numberText(0.5), " .5 ");
  EXPECT_EQ(numberText(5.25), " 5.25 ");
}

}  // namespace
}  // namespace zl
