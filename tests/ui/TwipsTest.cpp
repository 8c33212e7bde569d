// Window geometry in twips.
#include <gtest/gtest.h>

#include <QDialog>

#include "platform/ui/Twips.h"

using namespace korrin::ui;

TEST(Twips, FifteenTwipsPerPixelAtNinetySixDpi) {
  QDialog d;
  EXPECT_DOUBLE_EQ(twipsPerPixelX(&d), 15.0);
  EXPECT_DOUBLE_EQ(twipsPerPixelY(nullptr), 15.0);
  EXPECT_DOUBLE_EQ(pointsToTwips(12.5), 250.0);
}

TEST(Twips, ACentringFormulaInTwipsPlacesTheWindow) {
  // A host window at 100 pt, 800 pt wide; a dialog 6000 twips wide is centred on it.
  QDialog d;
  resizeTwips(d, 6000, 4500);
  const TwipsRect size = geometryTwips(d);
  EXPECT_DOUBLE_EQ(size.width, 6000);
  EXPECT_DOUBLE_EQ(size.height, 4500);
  const double left = pointsToTwips(100) + (pointsToTwips(800) - size.width) / 2;
  moveTwips(d, left, pointsToTwips(50));
  const TwipsRect placed = geometryTwips(d);
  EXPECT_DOUBLE_EQ(placed.left, 7000);
  EXPECT_DOUBLE_EQ(placed.top, 1000);
  setGeometryTwips(d, {1500, 3000, 3000, 1500});
  const TwipsRect again = geometryTwips(d);
  EXPECT_DOUBLE_EQ(again.left, 1500);
  EXPECT_DOUBLE_EQ(again.width, 3000);
  EXPECT_EQ(d.width(), 200);
}

TEST(Twips, PartsOfAPixelRoundToTheNearestPixelAndReadBackAsSetUntilMoved) {
  QDialog d;
  moveTwips(d, 7000, 8);  // 466.7 px and 0.53 px
  EXPECT_EQ(d.pos(), QPoint(467, 1));
  EXPECT_DOUBLE_EQ(geometryTwips(d).left, 7000);
  EXPECT_DOUBLE_EQ(geometryTwips(d).top, 8);
  d.move(10, 10);  // moved by other means: the pixels count
  EXPECT_DOUBLE_EQ(geometryTwips(d).left, 150);
  resizeTwips(d, 1000, 1000);
  EXPECT_DOUBLE_EQ(geometryTwips(d).width, 1000);
  EXPECT_DOUBLE_EQ(geometryTwips(d).left, 150);
}
