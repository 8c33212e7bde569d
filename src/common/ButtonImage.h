// Images for the add-in's command-bar buttons (a face whose magenta pixels are transparent,
// or a face with a ready-made mask), the two roads by which a button takes one, and keeping a
// window above the others.
#pragma once

#include <QBitmap>
#include <QIcon>
#include <QImage>
#include <QRgb>

#include <memory>

class QWidget;

namespace korrin::office {
class CommandBarControl;
}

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

// The road of the oldest command bars, which paste a face from the clipboard: puts the face on
// the clipboard as an image and, unless the face is too large for a mask, the face and its
// one-bit mask as PNG bytes under office::kButtonFaceFormat and office::kButtonMaskFormat, next
// to what the clipboard already holds. Raises AppError 481 (invalid picture) for an empty face.
void CopyButtonImageToClipboard(const QImage& picture, QRgb transparent = kButtonTransparentColour);

// The road of later command bars: sets the button's Picture, then its Mask. A step that fails
// (no button, not a button) is skipped; never raises.
void SetButtonPicture(const std::shared_ptr<office::CommandBarControl>& button, const QImage& picture,
                      const QImage& mask);

// onTop -1: above all ordinary windows and kept there; 0: an ordinary window again; any other
// value: brought to the front of the ordinary windows. The window is shown, never activated,
// moved or resized.
void SetWindowTopmost(QWidget& form, int onTop);

}  // namespace korrin::modGlobalFunctions
