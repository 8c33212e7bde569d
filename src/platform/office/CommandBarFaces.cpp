// The faces of command bar buttons: pictures, so Qt Gui, kept apart from the plain model.
#include "platform/office/CommandBars.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include "platform/office/OfficeErrors.h"

namespace korrin::office {

namespace {

QString Source(const char* member) { return QStringLiteral("CommandBarControl.") + QLatin1String(member); }

std::shared_ptr<const QImage> Held(const QImage& image) {
  return image.isNull() ? nullptr : std::make_shared<const QImage>(image);
}

}  // namespace

void CommandBarControl::PasteFace() {
  Check("PasteFace");
  if (type_ != msoControlButton) throwInvalidRequest(Source("PasteFace"), QStringLiteral("Only a button has a face."));
  const QMimeData* data = QGuiApplication::clipboard() ? QGuiApplication::clipboard()->mimeData() : nullptr;
  QImage face;
  if (data && data->hasFormat(QLatin1String(kButtonFaceFormat)))
    face.loadFromData(data->data(QLatin1String(kButtonFaceFormat)));
  if (face.isNull())
    throwInvalidRequest(Source("PasteFace"), QStringLiteral("The clipboard holds no button face."));
  QImage mask;
  if (data->hasFormat(QLatin1String(kButtonMaskFormat))) mask.loadFromData(data->data(QLatin1String(kButtonMaskFormat)));
  picture_ = Held(face);
  mask_ = Held(mask);
  Changed();
}

QImage CommandBarControl::Picture() const {
  Check("Picture");
  return picture_ ? *picture_ : QImage();
}

void CommandBarControl::Picture(const QImage& value) {
  Check("Picture");
  if (type_ != msoControlButton) throwInvalidRequest(Source("Picture"), QStringLiteral("Only a button has a picture."));
  picture_ = Held(value);
  Changed();
}

QImage CommandBarControl::Mask() const {
  Check("Mask");
  return mask_ ? *mask_ : QImage();
}

void CommandBarControl::Mask(const QImage& value) {
  Check("Mask");
  if (type_ != msoControlButton) throwInvalidRequest(Source("Mask"), QStringLiteral("Only a button has a mask."));
  mask_ = Held(value);
  Changed();
}

}  // namespace korrin::office
