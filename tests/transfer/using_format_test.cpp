/*
 * Checks the texts usingText makes for fixed-width fields, including rounding and the % that marks
 * a number too wide for its field.
 */
#include "transfer/using_format.h"

#include <gtest/gtest.h>

namespace zl {
namespace {

// 999.96 fits three integer digits until rounding to one decimal makes it 1000.0, hence the %.
TEST(UsingFormat, FixedFields) {
  struct Case {
    double value;
    int intDigits, decimals;
    const char* text;
  } cases[] = {
      {5, 3, 1, "  5.0"},       {.573, 0, 2, ".57"},       {.004, 0, 2, ".00"},
      {.05, 2, 2, " 0.05"},     {.975, 2, 2, " 0.98"},     {41.625, 3, 1, " 41.6"},
      {123.4, 2, 2, "%123.40"}, {999.96, 3, 1, "%1000.0"}, {0, 2, 2, " 0.00"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(usingText(c.value, c.intDigits, c.decimals), c.text) << c.value;
}

}  // namespace
}  // namespace zl
