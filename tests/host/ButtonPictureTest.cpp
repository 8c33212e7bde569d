// The two roads by which a button takes its picture: through the clipboard (a face and a one-bit
// mask under the button formats) and by setting Picture and Mask.
#include <gtest/gtest.h>

#include "common/ButtonImage.h"
#include "platform/AppError.h"
#include "platform/office/CommandBars.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>

namespace korrin {
namespace {

using namespace modGlobalFunctions;

QImage face(int width = 16, int height = 16) {
  QImage img(width, height, QImage::Format_RGB32);
  img.fill(QColor(255, 0, 255));
  QPainter p(&img);
  p.fillRect(4, 4, 8, 8, QColor(0, 0, 255));
  return img;
}

const QString kFace = QString::fromLatin1(office::kButtonFaceFormat);
const QString kMask = QString::fromLatin1(office::kButtonMaskFormat);

TEST(ButtonPicture, TheClipboardGetsTheFaceAndAOneBitMaskNextToWhatItHeld) {
  QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
  CopyButtonImageToClipboard(face());
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_TRUE(data);
  EXPECT_EQ(data->text(), QStringLiteral("kept"));
  EXPECT_TRUE(data->hasImage());
  QImage pasted;
  ASSERT_TRUE(pasted.loadFromData(data->data(kFace)));
  EXPECT_EQ(pasted.size(), QSize(16, 16));
  QImage mask;
  ASSERT_TRUE(mask.loadFromData(data->data(kMask)));
  ASSERT_EQ(mask.size(), QSize(16, 16));
  EXPECT_EQ(mask.depth(), 1);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const bool drawn = x >= 4 && x < 12 && y >= 4 && y < 12;
      EXPECT_EQ(qGray(mask.pixel(x, y)), drawn ? 0 : 255) << x << "," << y;
    }

  // A button pastes exactly that.
  office::CommandBars bars;
  const auto button = bars.Add(QStringLiteral("Bar"))->Controls()->Add();
  button->PasteFace();
  EXPECT_EQ(button->Picture().size(), QSize(16, 16));
  EXPECT_EQ(qGray(button->Mask().pixel(0, 0)), 255);
  EXPECT_EQ(qGray(button->Mask().pixel(8, 8)), 0);
  QGuiApplication::clipboard()->clear();
}

TEST(ButtonPicture, AFaceTooLargeForAMaskLeavesOnlyTheImageAndAnEmptyOneIsAnInvalidPicture) {
  QGuiApplication::clipboard()->clear();
  CopyButtonImageToClipboard(face(30001, 1));
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_TRUE(data);
  EXPECT_TRUE(data->hasImage());
  EXPECT_FALSE(data->hasFormat(kFace));
  EXPECT_FALSE(data->hasFormat(kMask));
  try {
    CopyButtonImageToClipboard(QImage());
    ADD_FAILURE() << "no error";
  } catch (const AppError& e) {
    EXPECT_EQ(e.number(), kErrInvalidPicture);
  }
  QGuiApplication::clipboard()->clear();
}

TEST(ButtonPicture, SetButtonPictureSetsBothAndSkipsWhatCannotTakeThem) {
  office::CommandBars bars;
  const auto controls = bars.Add(QStringLiteral("Bar"))->Controls();
  const auto button = controls->Add();
  QImage mask(16, 16, QImage::Format_Mono);
  mask.fill(1);
  SetButtonPicture(button, face(), mask);
  EXPECT_EQ(button->Picture().size(), QSize(16, 16));
  EXPECT_EQ(button->Mask().size(), QSize(16, 16));
  const auto list = controls->Add(office::msoControlComboBox);
  EXPECT_NO_THROW(SetButtonPicture(list, face(), mask));
  EXPECT_TRUE(list->Picture().isNull());
  EXPECT_NO_THROW(SetButtonPicture(nullptr, face(), mask));
}

}  // namespace
}  // namespace korrin
