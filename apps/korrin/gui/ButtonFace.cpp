/*
 * Makes a button's icon from its picture and mask or, when there is no picture, from a face
 * painted in code.
 */
#include "ButtonFace.h"

#include <QPainter>

namespace korrin::gui {

QImage maskedFace(const QImage& picture, const QImage& mask) {
  if (picture.isNull()) return {};
  // Both images are converted to 32-bit formats, so that the loops can read and write their lines
  // as QRgb.
  QImage face = picture.convertToFormat(QImage::Format_ARGB32);
  if (mask.isNull() || mask.size() != picture.size()) return face;
  const QImage m = mask.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < face.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(face.scanLine(y));
    const auto* maskLine = reinterpret_cast<const QRgb*>(m.constScanLine(y));
    for (int x = 0; x < face.width(); ++x) {
      // The cut is at middle grey: a mask pixel of 128 or more clears the picture's pixel, one of
      // 127 keeps it.
      if (qGray(maskLine[x]) >= 128) line[x] = qRgba(0, 0, 0, 0);
    }
  }
  return face;
}

QImage builtInFace(std::int32_t faceId) {
  if (faceId != 8) return {};
  // Face 8: a small table, a header row over a grid of cells.
  QImage face(16, 16, QImage::Format_ARGB32);
  face.fill(Qt::transparent);
  QPainter p(&face);
  p.fillRect(QRect(1, 2, 14, 3), QColor(0x2f, 0x55, 0x97));
  p.fillRect(QRect(1, 5, 14, 9), Qt::white);
  p.setPen(QColor(0x40, 0x40, 0x40));
  // A one-pixel outline reaches one pixel past its width and height: 13 by 11 from (1, 2) ends at
  // (14, 13), the last pixel of the fills.
  p.drawRect(QRect(1, 2, 13, 11));
  for (int y : {5, 8, 11}) p.drawLine(1, y, 14, y);
  for (int x : {5, 10}) p.drawLine(x, 2, x, 13);
  return face;
}

QIcon buttonIcon(const QImage& picture, const QImage& mask, std::int32_t faceId) {
  QImage face = maskedFace(picture, mask);
  if (face.isNull()) face = builtInFace(faceId);
  if (face.isNull()) return {};
  return QIcon(QPixmap::fromImage(face));
}

}  // namespace korrin::gui
