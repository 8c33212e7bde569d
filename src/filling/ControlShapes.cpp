// Recognising the web browser and media player controls by their program identifier.
#include "filling/ControlShapes.h"

#include "platform/office/OLEFormat.h"
#include "platform/office/Shape.h"

#include <QString>

namespace korrin::modGlobalFunctions {

namespace {

// Tells embedded browser and player controls apart by comparing the start of a shape's OLE program
// identifier; a missing shape, a missing OLE object or a failed read counts as no match.
bool progIdStartsWith(const std::shared_ptr<office::Shape>& shape, QLatin1StringView start) {
  try {
    if (!shape) return false;
    const std::shared_ptr<office::OLEFormat> ole = shape->OLEFormat();
    if (!ole) return false;
    return ole->ProgID().startsWith(start, Qt::CaseSensitive);
  } catch (...) {
    return false;
  }
}

}  // namespace

bool IsWebBrowserShape(const std::shared_ptr<office::Shape>& shape) {
  // The closing dot is part of the match: "Shell.Explorer.2" passes, a bare "Shell.Explorer" does
  // not.
  return progIdStartsWith(shape, QLatin1StringView("Shell.Explorer."));
}

bool IsMediaPlayerShape(const std::shared_ptr<office::Shape>& shape) {
  return progIdStartsWith(shape, QLatin1StringView("WMPlayer.OCX."));
}

}  // namespace korrin::modGlobalFunctions
