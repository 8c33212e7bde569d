// Images for the add-in's command-bar buttons (a face whose magenta pixels are transparent,
// or a face with a ready-made mask), and keeping a window above the others.
#pragma once

#include <QBitmap>
#include <QIcon>
#include <QImage>
#include <QRgb>

class QWidget;

namespace korrin::modGlobalFunctions {

inline constexpr QRgb kButtonTransparentColour = qRgb(255, 0, 255);

// The mask of a face: pixels of the transparent colour are transparent, all others drawn. A null
// bitmap when the face is wider or higher than 30000 pixels.
QBitmap CreateMaskBitmap(const QImage& face, QRgb transparent = kButtonTransparentColour);

// The button icon of a face with one transparent colour. Raises AppError 481 (invalid picture)
// for an empty face. A face too large for a mask is used without one.
QIcon ButtonIconFromFace(const QImage& face, QRgb transparent = kButtonTransparentColour);

// The button icon of a face and its mask picture (white transparent, black drawn); a null
// icon when either cannot be used.
QIcon ButtonIconWithMask(const QImage& face, const QImage& mask);

// onTop -1: above all ordinary windows and kept there; 0: an ordinary window again; any other
// value: brought to the front of the ordinary windows. The window is shown, never activated,
// moved or resized.
void SetWindowTopmost(QWidget& form, int onTop);

}  // namespace korrin::modGlobalFunctions
