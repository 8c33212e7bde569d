// Button icons with masks, and the topmost switch of a window.
#include "common/ButtonImage.h"

#include "platform/AppError.h"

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
