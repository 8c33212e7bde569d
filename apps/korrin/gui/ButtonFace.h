// The image a command-bar button shows: its picture made transparent where its mask is white,
// or one of the host's built-in faces by number.
#pragma once

#include <QIcon>
#include <QImage>

#include <cstdint>

namespace korrin::gui {

// The picture with an alpha channel: a white mask pixel is transparent, a black one drawn. A
// missing mask, or one of another size, leaves the picture as it is.
QImage maskedFace(const QImage& picture, const QImage& mask);

// The built-in face of this number; null for a number the host has no face for.
QImage builtInFace(std::int32_t faceId);

// What a button shows: its picture (masked) when it has one, else its built-in face; a null
// icon when it has neither.
QIcon buttonIcon(const QImage& picture, const QImage& mask, std::int32_t faceId);

}  // namespace korrin::gui
