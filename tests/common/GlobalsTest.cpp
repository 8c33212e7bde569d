/*
 * Checks which error numbers count as the add-in's own and that a reset puts changed global state
 * back to its defaults.
 */
#include <gtest/gtest.h>

#include "common/Globals.h"
#include "platform/AppError.h"

namespace korrin {
namespace {

TEST(AppErrorTest, RangeCoversTheAddInsOwnNumbers) {
  // Both ends are inclusive: 10000 numbers starting at -2147221504, with the nearest number
  // outside tested on each side.
  struct Case {
    double number;
    bool inRange;
  } cases[] = {
      {-2147221504.0, true},   // 0x80040000
      {-2147211505.0, true},   // 0x8004270F
      {-2147211504.0, false},  // 0x80042710
      {-2147221505.0, false},
      {91, false},
      {0, false},
  };
  for (const auto& c : cases) EXPECT_EQ(AppError::inAppRange(c.number), c.inRange) << c.number;
  // The offset is added to the lower end: -2147221504 + 13 = -2147221491.
  EXPECT_EQ(AppError::appNumber(13), -2147221491);
}

TEST(GlobalsTest, ResetRestoresLoadState) {
  gDisplayType = 3;
  gSlideShowRunning = true;
  gErrDescription = "x";
  ResetGlobals();
  EXPECT_EQ(gDisplayType, 0);
  EXPECT_FALSE(gSlideShowRunning);
  EXPECT_TRUE(gErrDescription.isEmpty());
}

}  // namespace
}  // namespace korrin
