/*
 * Checks the text of numbers: a blank or minus in front, a blank behind.
 */
#include "console/number_text.h"

#include <gtest/gtest.h>

namespace zl {
namespace {

TEST(NumberText, BasicForms) {
  EXPECT_EQ(numberText(5), " 5 ");
  EXPECT_EQ(numberText(-12), "-12 ");
  // The zero before the point is dropped.
  EXPECT_EQ(numberText(0.5), " .5 ");
  EXPECT_EQ(numberText(5.25), " 5.25 ");
}

}  // namespace
}  // namespace zl
