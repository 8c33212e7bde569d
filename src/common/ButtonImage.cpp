// Button icons with masks, and the topmost switch of a window.
#include "common/ButtonImage.h"

#include "platform/AppError.h"
#include "platform/office/CommandBars.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPixmap>
#include <QWidget>

namespace korrin::modGlobalFunctions {

namespace {
constexpr int kMaxMaskSide = 30000;
}

QBitmap CreateMaskBitmap(const QImage& face, QRgb transparent) {
  if (face.isNull() || face.width() <= 0 || face.height() <= 0 || face.width() > kMaxMaskSide ||
      face.height() > kMaxMaskSide) {
    return {};
  }
  // Compare colours without alpha, as the face is an opaque bitmap. The mono image sets the
  // matching pixels to white, which a bitmap mask takes as transparent.
  const QImage rgb = face.convertToFormat(QImage::Format_RGB32);
  return QBitmap::fromImage(rgb.createMaskFromColor(transparent | 0xFF000000u, Qt::MaskInColor));
}

QIcon ButtonIconFromFace(const QImage& face, QRgb transparent) {
  if (face.isNull()) {
    throw AppError(kErrInvalidPicture, QStringLiteral("ButtonIconFromFace"),
                   QStringLiteral("Invalid picture: the button face is empty."));
  }
  QPixmap pixmap = QPixmap::fromImage(face.convertToFormat(QImage::Format_RGB32));
  const QBitmap mask = CreateMaskBitmap(face, transparent);
  if (!mask.isNull()) pixmap.setMask(mask);
  return QIcon(pixmap);
}

QIcon ButtonIconWithMask(const QImage& face, const QImage& mask) {
  try {
    if (face.isNull() || mask.isNull() || face.size() != mask.size()) return {};
    QPixmap pixmap = QPixmap::fromImage(face.convertToFormat(QImage::Format_RGB32));
    // Mono conversion: white becomes 0 (transparent), black 1 (drawn).
    pixmap.setMask(QBitmap::fromImage(mask.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither)));
    return QIcon(pixmap);
  } catch (...) {
    return {};
  }
}

namespace {

QByteArray PngBytes(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// One bit per pixel, the face's size: 1 (white) where the face has the transparent colour,
// 0 (black) where it is drawn. Null when the face is too large for a mask.
QImage MaskImage(const QImage& face, QRgb transparent) {
  if (face.width() <= 0 || face.height() <= 0 || face.width() > kMaxMaskSide || face.height() > kMaxMaskSide)
    return {};
  QImage mask(face.size(), QImage::Format_Mono);
  mask.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
  const QRgb key = transparent & 0x00FFFFFFu;
  for (int y = 0; y < face.height(); ++y)
    for (int x = 0; x < face.width(); ++x)
      mask.setPixel(x, y, (face.pixel(x, y) & 0x00FFFFFFu) == key ? 1 : 0);
  return mask;
}

}  // namespace

void CopyButtonImageToClipboard(const QImage& picture, QRgb transparent) {
  if (picture.isNull()) {
    throw AppError(kErrInvalidPicture, QStringLiteral("CopyButtonImageToClipboard"),
                   QStringLiteral("Invalid picture: the button face is empty."));
  }
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard) {
    throw AppError(kErrUnspecified, QStringLiteral("CopyButtonImageToClipboard"),
                   QStringLiteral("There is no clipboard."));
  }
  const QImage face = picture.convertToFormat(QImage::Format_RGB32);
  const QImage mask = MaskImage(face, transparent);

  // The clipboard is added to, not emptied: keep what it holds.
  auto data = std::make_unique<QMimeData>();
  if (const QMimeData* held = clipboard->mimeData()) {
    for (const QString& format : held->formats()) data->setData(format, held->data(format));
  }
  data->setImageData(face);
  if (!mask.isNull()) {
    data->setData(QLatin1String(office::kButtonFaceFormat), PngBytes(face));
    data->setData(QLatin1String(office::kButtonMaskFormat), PngBytes(mask));
  }
  clipboard->setMimeData(data.release());
}

void SetButtonPicture(const std::shared_ptr<office::CommandBarControl>& button, const QImage& picture,
                      const QImage& mask) {
  if (!button) return;
  try {
    button->Picture(picture);
  } catch (...) {
  }
  try {
    button->Mask(mask);
  } catch (...) {
  }
}

void SetWindowTopmost(QWidget& form, int onTop) {
  form.setAttribute(Qt::WA_ShowWithoutActivating, true);
  if (onTop == -1 || onTop == 0) {
    const bool wanted = onTop == -1;
    // Changing window flags hides a window; only do it when the flag really changes.
    if (form.windowFlags().testFlag(Qt::WindowStaysOnTopHint) != wanted)
      form.setWindowFlag(Qt::WindowStaysOnTopHint, wanted);
  }
  form.show();
  form.raise();
}

}  // namespace korrin::modGlobalFunctions
