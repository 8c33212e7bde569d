// Button icons: magenta pixels become transparent, a ready-made mask is honoured, faces too
// large for a mask go without one; and the topmost switch of a window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QWidget>

#include "common/ButtonImage.h"
#include "platform/AppError.h"

namespace korrin {
namespace {

using namespace modGlobalFunctions;

// 16 x 16, magenta background, a blue 8 x 8 square in the middle.
QImage face() {
  QImage img(16, 16, QImage::Format_RGB32);
  img.fill(QColor(255, 0, 255));
  QPainter p(&img);
  p.fillRect(4, 4, 8, 8, QColor(0, 0, 255));
  return img;
}

QImage shown(const QIcon& icon) { return icon.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32); }

TEST(ButtonImage, MagentaPixelsAreTransparentAndTheRestDrawn) {
  const QImage img = shown(ButtonIconFromFace(face()));
  ASSERT_EQ(img.size(), QSize(16, 16));
  EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0);
  EXPECT_EQ(qAlpha(img.pixel(15, 3)), 0);
  EXPECT_EQ(qAlpha(img.pixel(4, 4)), 255);
  EXPECT_EQ(QColor(img.pixel(8, 8)), QColor(0, 0, 255));
  const QBitmap mask = CreateMaskBitmap(face());
  EXPECT_EQ(mask.size(), QSize(16, 16));
}

TEST(ButtonImage, AnEmptyFaceIsAnInvalidPicture) {
  try {
    ButtonIconFromFace(QImage());
    ADD_FAILURE() << "no error";
  } catch (const AppError& e) {
    EXPECT_EQ(e.number(), 481);
  }
}

TEST(ButtonImage, AFaceTooLargeForAMaskIsUsedWithoutOne) {
  QImage wide(30001, 1, QImage::Format_RGB32);
  wide.fill(QColor(255, 0, 255));
  EXPECT_TRUE(CreateMaskBitmap(wide).isNull());
  QImage edge(30000, 1, QImage::Format_RGB32);
  edge.fill(QColor(255, 0, 255));
  EXPECT_FALSE(CreateMaskBitmap(edge).isNull());
  EXPECT_FALSE(ButtonIconFromFace(wide).isNull());
}

TEST(ButtonImage, AReadyMadeMaskWhiteIsTransparentBlackIsDrawn) {
  QImage mask(16, 16, QImage::Format_RGB32);
  mask.fill(Qt::white);
  QPainter(&mask).fillRect(0, 0, 4, 16, Qt::black);
  const QImage img = shown(ButtonIconWithMask(face(), mask));
  EXPECT_EQ(qAlpha(img.pixel(1, 1)), 255) << "drawn, magenta or not";
  EXPECT_EQ(qAlpha(img.pixel(8, 8)), 0);
  EXPECT_TRUE(ButtonIconWithMask(face(), QImage(8, 8, QImage::Format_RGB32)).isNull());
  EXPECT_TRUE(ButtonIconWithMask(QImage(), mask).isNull());
}

TEST(ButtonImage, SetWindowTopmostShowsWithoutActivating) {
  QWidget other;
  other.show();
  other.activateWindow();
  QWidget w;
  const struct {
    int onTop;
    bool staysOnTop;
  } steps[] = {{-1, true}, {0, false}, {1, false}, {-1, true}, {1, true}};
  for (const auto& s : steps) {
    SetWindowTopmost(w, s.onTop);
    EXPECT_TRUE(w.isVisible()) << s.onTop;
    EXPECT_EQ(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint), s.staysOnTop) << s.onTop;
    EXPECT_TRUE(w.testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_NE(QApplication::activeWindow(), &w);
  }
}

}  // namespace
}  // namespace korrin
